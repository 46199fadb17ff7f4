#!/usr/bin/env python3
"""The call sites of a recording run, and sites named by function, for the fault runs.

    sites.py list LOG DEBUG_FILE        every distinct site that the recording's log shows
    sites.py pick SITES_FILE CALL@FUNCTION...    the first site of "call@function" (its qualified name)
                                        in a list that the first form wrote

A site is a fallible call and the place in the program's own code that it was made from: the
first frame of the call's stack whose function is one of the program's sources (a file named
relative to the source tree), not the runtime's or the standard library's, which the build names
by absolute paths. Each output line is tab-separated:

    call  depths  lo  hi  family  phase  function  place

where depths are the indexes of that frame among the stacks' program frames, [lo, hi)
the offsets from the program's base that the frame must lie in, and phase the scenario step
("phase <name>" lines of the log) in which the site was first reached. A stack with no frame of
the program's own sources gives a site at its innermost frame, family "runtime".
"""

import bisect
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import crash_report  # noqa: E402  (symbolize, addr2line_tool)

FAMILIES = {
    "gdi": ["CreateCompatibleDC", "CreateCompatibleBitmap", "CreateDIBSection",
            "CreateFontIndirectW", "CreateSolidBrush", "CreatePen", "SelectObject", "BitBlt",
            "GetDC", "BeginPaint", "UpdateLayeredWindow", "SetLayeredWindowAttributes"],
    "window": ["CreateDialogParamW", "CreateWindowExW", "SetTimer", "SetCoalescableTimer",
               "SetWindowPos"],
    "menu": ["LoadMenuW", "TrackPopupMenu"],
    "icon": ["Shell_NotifyIconW"],
    "registry": ["RegOpenKeyExW", "RegCreateKeyExW", "RegQueryValueExW", "RegSetValueExW"],
    "library": ["LoadLibraryA", "LoadLibraryExA", "LoadLibraryW", "LoadLibraryExW",
                "GetProcAddress"],
    "heap": ["HeapAlloc", "malloc", "calloc", "realloc"],
    "counters": ["PdhOpenQueryW", "PdhAddEnglishCounterW", "PdhCollectQueryData",
                 "PdhGetFormattedCounterValue"],
    "table": ["GetIfTable2"],
}
FAMILY_OF = {call: family for family, calls in FAMILIES.items() for call in calls}


def image_base(debug_path):
    """The address the program is linked at, from its PE header."""
    with open(debug_path, "rb") as image:
        data = image.read(4096)
    header = crash_report.u32(data, 0x3C)
    return crash_report.u64(data, header + 24 + 24)


# The program's own sources, as the build names them: relative to the source tree, or to a build
# tree inside it (build/<tree>/../../app/...).
OWN_SOURCE = re.compile(r"^(build/[^/]+/(\.\./\.\./)?)?(app|framework|menu|model|probes|raster|render|tray)/")


def source_path(place):
    return OWN_SOURCE.sub(r"\3/", place.rsplit(":", 1)[0] if ":" in place else place)


def ours(place):
    return OWN_SOURCE.match(place) is not None


def describe(chain, symbol):
    """The function and place of a frame: the innermost entry of its inline chain that is ours,
    named by the innermost of them that has a name, else by the symbol the address lies in."""
    own = [(function, place) for function, place in chain if ours(place)]
    if not own:
        function, place = chain[0] if chain else ("??", "??:0")
        return (symbol if function == "??" else function), place
    named = [function for function, _ in own if function != "??"]
    return (named[0] if named else symbol), OWN_SOURCE.sub(r"\3/", own[0][1])


class Symbols:
    """The function symbols of the debug file, to name an address that its line table leaves
    unnamed."""

    def __init__(self, debug_path):
        nm = crash_report.addr2line_tool().replace("addr2line", "nm")
        output = subprocess.run([nm, "-C", "--defined-only", debug_path], capture_output=True,
                                text=True, check=True).stdout
        entries = sorted((int(parts[0], 16), parts[2]) for parts in
                         (line.split(" ", 2) for line in output.splitlines())
                         if len(parts) == 3 and parts[1] in ("t", "T"))
        self._addresses = [address for address, _ in entries]
        self._names = [name for _, name in entries]

    def name(self, address):
        i = bisect.bisect_right(self._addresses, address) - 1
        return self._names[i] if i >= 0 else "??"


def read_log(path):
    """(call, frames, phase) of each recorded stack, in the order first seen."""
    phase, stacks = "start", []
    with open(path, errors="replace") as log:
        for line in log:
            words = line.split()
            if len(words) >= 2 and words[0] == "phase":
                phase = words[1]
            elif len(words) == 3 and words[0] == "stack" and words[2] != "-":
                stacks.append((words[1], [int(f, 16) for f in words[2].split(",")], phase))
    return stacks


def list_sites(log_path, debug_path):
    base = image_base(debug_path)
    stacks = read_log(log_path)
    # The frame before a return address is the call's own line.
    addresses = sorted({base + f - 1 for _, frames, _ in stacks for f in frames})
    symbols = crash_report.symbolize(debug_path, None, addresses)
    names = Symbols(debug_path)
    sites = {}
    for call, frames, phase in stacks:
        chosen = None
        for depth, frame in enumerate(frames):
            chain = symbols.get(base + frame - 1, [])
            if chain and ours(chain[-1][1]):
                chosen = (depth, frame, FAMILY_OF.get(call, "?"), chain)
                break
        if chosen is None:
            chosen = (0, frames[0], "runtime", symbols.get(base + frames[0] - 1, []))
        depth, frame, family, chain = chosen
        # One site, however many frames of the runtime lie between the call and this frame.
        key = (call, frame)
        if key not in sites:
            function, place = describe(chain, names.name(base + frame - 1))
            sites[key] = [call, set(), "%x" % frame, "%x" % (frame + 1), family, phase, function,
                          place]
        sites[key][1].add(depth)
    for row in sites.values():
        row[1] = ",".join(str(d) for d in sorted(row[1]))
    return [tuple(row) for row in sites.values()]


def plain_name(function):
    """A function's qualified name without its parameters, an anonymous namespace, or the thunk
    that reaches it through a base class."""
    function = function.replace("non-virtual thunk to ", "")
    return function.replace("(anonymous namespace)::", "").split("(", 1)[0]


def pick_sites(sites_path, wanted):
    """The first site of a sites file for each "call@function" asked for."""
    with open(sites_path) as sites:
        rows = [line.rstrip("\n").split("\t") for line in sites if line.strip()]
    picked = []
    for asked in wanted:
        call, _, name = asked.partition("@")
        found = [row for row in rows if row[0] == call and plain_name(row[6]) == name]
        if not found:
            sys.exit("sites.py: no site %s among the %d of %s" % (asked, len(rows), sites_path))
        picked.append(tuple(found[0]))
    return picked


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "list":
        rows = list_sites(sys.argv[2], sys.argv[3])
    elif len(sys.argv) >= 4 and sys.argv[1] == "pick":
        rows = pick_sites(sys.argv[2], sys.argv[3:])
    else:
        sys.exit(__doc__)
    for row in rows:
        print("\t".join(row))


if __name__ == "__main__":
    main()
