#!/usr/bin/env python3
"""Explains a crash dump of Vantic with the debug file of the same release.

    tools/crash_report.py [--all-threads] DUMP DEBUG_FILE

DUMP is a file from %LOCALAPPDATA%\\Vantic\\CrashDumps; DEBUG_FILE is the release's
vantic-<version>-win64.debug, the program as linked. Prints the exception (its code and what it
means, its address, the module it happened in), the build id of the crashed program and whether
the debug file shares it, and the stack of the crashing thread: the program's own frames as
functions with their files and lines (binutils' addr2line), other modules' as module and offset.

The program's frames are unwound with its own unwind tables (.pdata and .xdata of the debug
file). The dump holds no code or tables of the system's modules, so from a frame in one of them
the walk goes on at the next return address into the program that the stack holds (a value that
follows a call instruction of the program); such frames say "found by scanning".

Exit status: 0 explained; 1 a file could not be read; 2 the debug file is of another build (the
frames are then given as module offsets only).
"""

import argparse
import bisect
import datetime
import os
import shutil
import struct
import subprocess
import sys

# The stream of the program's own that holds its CodeView record (app/crash_dumps_win.h).
BUILD_ID_STREAM = 0x56540001

THREAD_LIST, MODULE_LIST, MEMORY_LIST, EXCEPTION, SYSTEM_INFO, MISC_INFO = 3, 4, 5, 6, 7, 15

EXCEPTION_NAMES = {
    0x40000015: "fatal application exit (an abort; std::terminate ends in one)",
    0x80000002: "misaligned data",
    0x80000003: "breakpoint",
    0xC0000005: "access violation",
    0xC0000006: "in-page error",
    0xC0000008: "invalid handle",
    0xC000001D: "illegal instruction",
    0xC000008E: "floating-point division by zero",
    0xC0000090: "invalid floating-point operation",
    0xC0000094: "integer division by zero",
    0xC0000095: "integer overflow",
    0xC0000096: "privileged instruction",
    0xC00000FD: "stack overflow",
    0xC0000135: "a library was not found",
    0xC0000374: "heap corruption",
    0xC0000409: "stack buffer overrun or fail-fast",
    0xC0000417: "invalid parameter to the C run time",
    0xC06D007E: "a late-imported library was not found",
    0xC06D007F: "a late-imported function was not found",
    0x20474343: "C++ exception (GCC)",
    0xE06D7363: "C++ exception (Microsoft)",
}

# CONTEXT (AMD64): the integer registers from Rax on, in the order of the unwind codes' register
# numbers, then Rip.
CONTEXT_RAX, CONTEXT_RIP = 0x78, 0xF8
REGISTERS = ["rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi",
             "r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15"]
RSP = 4


class Unreadable(Exception):
    pass


def u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def u64(data, at):
    return struct.unpack_from("<Q", data, at)[0]


def describe_build_id(record):
    """A CodeView record ("RSDS", a GUID, an age, a name) as binutils' objdump -p shows it: the
    GUID's fields in hexadecimal without dashes, and the age."""
    if not record or len(record) < 24 or record[:4] != b"RSDS":
        return "none"
    first, second, third = struct.unpack_from("<IHH", record, 4)
    return "%08x%04x%04x%s age %d" % (first, second, third, record[12:20].hex(), u32(record, 20))


def same_build(one, two):
    return bool(one) and bool(two) and one[:24] == two[:24]


# --- The dump ---------------------------------------------------------------------------------

class Module:
    def __init__(self, base, size, name, version, build_id):
        self.base, self.size, self.name, self.version, self.build_id = (
            base, size, name, version, build_id)

    @property
    def short_name(self):
        return self.name.replace("/", "\\").rsplit("\\", 1)[-1]


class Thread:
    def __init__(self, tid, stack_start, stack_size, context):
        self.tid, self.stack_start, self.stack_size, self.context = (
            tid, stack_start, stack_size, context)


class Dump:
    def __init__(self, data):
        if len(data) < 32 or data[:4] != b"MDMP":
            raise Unreadable("not a minidump (no MDMP signature)")
        self.data = data
        count, directory = u32(data, 8), u32(data, 12)
        self.time = u32(data, 20)
        self.flags = u64(data, 24)
        self.streams = {}
        for i in range(count):
            kind, size, rva = struct.unpack_from("<III", data, directory + 12 * i)
            if kind and kind not in self.streams:
                self.streams[kind] = (rva, size)
        self.modules = self._modules()
        self.threads = self._threads()
        self.memory = self._memory()
        self.exception = self._exception()

    def stream(self, kind):
        location = self.streams.get(kind)
        return None if location is None else self.data[location[0]:location[0] + location[1]]

    def _string(self, rva):
        length = u32(self.data, rva)
        return self.data[rva + 4:rva + 4 + length].decode("utf-16-le", "replace")

    def _modules(self):
        modules = []
        location = self.streams.get(MODULE_LIST)
        if location is None:
            return modules
        rva = location[0]
        for i in range(u32(self.data, rva)):
            at = rva + 4 + 108 * i
            base, size = u64(self.data, at), u32(self.data, at + 8)
            name = self._string(u32(self.data, at + 20))
            ms, ls = u32(self.data, at + 24 + 8), u32(self.data, at + 24 + 12)
            version = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
            cv_size, cv_rva = u32(self.data, at + 76), u32(self.data, at + 80)
            build_id = self.data[cv_rva:cv_rva + cv_size] if cv_size else b""
            modules.append(Module(base, size, name, version, build_id))
        return modules

    def _context(self, size, rva):
        if size < CONTEXT_RIP + 8:
            return None
        registers = [u64(self.data, rva + CONTEXT_RAX + 8 * i) for i in range(16)]
        return registers, u64(self.data, rva + CONTEXT_RIP)

    def _threads(self):
        threads = {}
        location = self.streams.get(THREAD_LIST)
        if location is None:
            return threads
        rva = location[0]
        for i in range(u32(self.data, rva)):
            at = rva + 4 + 48 * i
            tid = u32(self.data, at)
            start, size = u64(self.data, at + 24), u32(self.data, at + 32)
            context = self._context(u32(self.data, at + 40), u32(self.data, at + 44))
            threads[tid] = Thread(tid, start, size, context)
        return threads

    def _memory(self):
        ranges = []
        location = self.streams.get(MEMORY_LIST)
        if location is not None:
            rva = location[0]
            for i in range(u32(self.data, rva)):
                start, size, data_rva = struct.unpack_from("<QII", self.data, rva + 4 + 16 * i)
                ranges.append((start, size, data_rva))
        ranges.sort()
        return ranges

    def _exception(self):
        location = self.streams.get(EXCEPTION)
        if location is None:
            return None
        rva = location[0]
        tid = u32(self.data, rva)
        code, flags = u32(self.data, rva + 8), u32(self.data, rva + 12)
        address = u64(self.data, rva + 24)
        count = min(u32(self.data, rva + 32), 15)
        parameters = [u64(self.data, rva + 40 + 8 * i) for i in range(count)]
        context = self._context(u32(self.data, rva + 160), u32(self.data, rva + 164))
        return {"thread": tid, "code": code, "flags": flags, "address": address,
                "parameters": parameters, "context": context}

    def read(self, address, size):
        """Bytes of the process's memory that the dump holds, or None."""
        starts = [r[0] for r in self.memory]
        i = bisect.bisect_right(starts, address) - 1
        if i < 0:
            return None
        start, length, rva = self.memory[i]
        if address + size > start + length:
            return None
        return self.data[rva + address - start:rva + address - start + size]

    def read_u64(self, address):
        data = self.read(address, 8)
        return None if data is None else u64(data, 0)

    def module_at(self, address):
        for module in self.modules:
            if module.base <= address < module.base + module.size:
                return module
        return None

    def system(self):
        info = self.stream(SYSTEM_INFO)
        if not info or len(info) < 24:
            return "unknown"
        processors = info[6]
        major, minor, build = u32(info, 8), u32(info, 12), u32(info, 16)
        text = "Windows %d.%d.%d, %d processors" % (major, minor, build, processors)
        # A dump written under Wine says so after the structure.
        if len(info) >= 60 and info[56:60] == b"WINE":
            text += " (Wine)"
        return text

    def process_id(self):
        info = self.stream(MISC_INFO)
        if info and len(info) >= 12 and u32(info, 4) & 1:
            return u32(info, 8)
        return None


# --- The debug file: the program's image as linked ---------------------------------------------

class Image:
    def __init__(self, data):
        if len(data) < 0x40 or data[:2] != b"MZ":
            raise Unreadable("not a Windows program file (no MZ header)")
        pe = u32(data, 0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise Unreadable("not a Windows program file (no PE header)")
        self.data = data
        sections, optional_size = u16(data, pe + 6), u16(data, pe + 20)
        optional = pe + 24
        if u16(data, optional) != 0x20B:
            raise Unreadable("not a 64-bit Windows program")
        self.image_base = u64(data, optional + 24)
        self.image_size = u32(data, optional + 56)
        directories = u32(data, optional + 108)
        self.directory = [struct.unpack_from("<II", data, optional + 112 + 8 * i)
                          for i in range(min(directories, 16))]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            name = data[at:at + 8].rstrip(b"\0").decode("ascii", "replace")
            virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
            characteristics = u32(data, at + 36)
            self.sections.append((name, rva, virtual_size, raw, raw_size, characteristics))
        self.functions = self._functions()
        self.imports = self._imports()

    def read(self, rva, size):
        for _, start, virtual_size, raw, raw_size, _ in self.sections:
            if start <= rva and rva + size <= start + max(virtual_size, raw_size):
                offset = rva - start
                chunk = self.data[raw + offset:raw + min(offset + size, raw_size)]
                return chunk + b"\0" * (size - len(chunk))
        return None

    def code(self, rva):
        """Whether the RVA lies in a section of code."""
        return any(start <= rva < start + size and characteristics & 0x20
                   for _, start, size, _, _, characteristics in self.sections)

    def build_id(self):
        rva, size = self.directory[6] if len(self.directory) > 6 else (0, 0)
        for i in range(size // 28):
            entry = self.read(rva + 28 * i, 28)
            if entry and u32(entry, 12) == 2:  # IMAGE_DEBUG_TYPE_CODEVIEW
                return self.read(u32(entry, 20), u32(entry, 16)) or b""
        return b""

    def _functions(self):
        rva, size = self.directory[3] if len(self.directory) > 3 else (0, 0)
        table = self.read(rva, size) if size else None
        functions = []
        for i in range(len(table) // 12 if table else 0):
            begin, end, unwind = struct.unpack_from("<III", table, 12 * i)
            if begin:
                functions.append((begin, end, unwind))
        functions.sort()
        self._begins = [f[0] for f in functions]
        return functions

    def function_at(self, rva):
        i = bisect.bisect_right(self._begins, rva) - 1
        if i >= 0 and self.functions[i][0] <= rva < self.functions[i][1]:
            return self.functions[i]
        return None

    def _rva(self, value):
        return value - self.image_base if value >= self.image_base else value

    def _cstring(self, rva):
        for size in (256, 64, 16):  # a name near the end of its section
            data = self.read(rva, size)
            if data is not None:
                return data.split(b"\0", 1)[0].decode("ascii", "replace")
        return ""

    def _thunks(self, dll, names_rva, slots_rva, imports):
        for i in range(4096):
            entry = self.read(names_rva + 8 * i, 8)
            if not entry or u64(entry, 0) == 0:
                return
            value = u64(entry, 0)
            name = ("#%d" % (value & 0xFFFF) if value >> 63
                    else self._cstring(self._rva(value & 0x7FFFFFFF) + 2))
            imports[slots_rva + 8 * i] = "%s!%s" % (dll, name)

    def _imports(self):
        """The import address slots, load-time and late, by RVA: "library!function"."""
        imports = {}
        rva, size = self.directory[1] if len(self.directory) > 1 else (0, 0)
        for i in range(size // 20 if rva else 0):
            entry = self.read(rva + 20 * i, 20)
            if not entry or u32(entry, 12) == 0:
                break
            names = u32(entry, 0) or u32(entry, 16)
            self._thunks(self._cstring(u32(entry, 12)), names, u32(entry, 16), imports)
        # The late imports' descriptors: from their directory, or, where the linker left that
        # empty (as GNU ld does for dlltool's delay-import libraries), from their symbols.
        rva, size = self.directory[13] if len(self.directory) > 13 else (0, 0)
        descriptors = [rva + 32 * i for i in range(size // 32 if rva else 0)]
        descriptors += [at for name, at in self._symbols()
                        if name.startswith("__DELAY_IMPORT_DESCRIPTOR_")]
        for at in descriptors:
            entry = self.read(at, 32)
            if not entry or u32(entry, 4) == 0:
                continue
            dll = self._cstring(self._rva(u32(entry, 4)))
            self._thunks(dll, self._rva(u32(entry, 16)), self._rva(u32(entry, 12)), imports)
        return imports

    def _symbols(self):
        """The COFF symbol table's names and RVAs (the debug file keeps it)."""
        pe = u32(self.data, 0x3C)
        table, count = u32(self.data, pe + 12), u32(self.data, pe + 16)
        if not table or table + 18 * count > len(self.data):
            return []
        strings = table + 18 * count
        symbols, i = [], 0
        while i < count:
            at = table + 18 * i
            raw = self.data[at:at + 8]
            if raw[:4] == b"\0\0\0\0":
                start = strings + u32(raw, 4)
                name = self.data[start:self.data.index(b"\0", start)].decode("ascii", "replace")
            else:
                name = raw.rstrip(b"\0").decode("ascii", "replace")
            value, section = u32(self.data, at + 8), struct.unpack_from("<h", self.data, at + 12)[0]
            if 0 < section <= len(self.sections):
                symbols.append((name, self.sections[section - 1][1] + value))
            i += 1 + self.data[at + 17]
        return symbols


# --- The walk ---------------------------------------------------------------------------------

def library_family(name):
    """A library's name as the calls into it are matched: the system's base libraries, which
    forward to one another, as one."""
    name = name.lower()
    if name in ("kernel32.dll", "kernelbase.dll", "ntdll.dll") or name.startswith("api-ms-win-"):
        return "kernel"
    return name


class Frame:
    def __init__(self, address, how, calls=None):
        self.address, self.how, self.calls = address, how, calls


class Walker:
    """Walks a thread's stack: the program's frames by its unwind tables, others by scanning."""

    def __init__(self, dump, program, image):
        self.dump, self.program, self.image = dump, program, image

    def _in_program(self, address):
        return (self.program is not None and self.image is not None and
                self.program.base <= address < self.program.base + self.program.size)

    def _call_before(self, address):
        """The call instruction that `address` returns from, if the program's code holds one:
        ("direct", target RVA), ("import", "library!function", directly or through a thunk) or
        ("indirect", None)."""
        rva = address - self.program.base
        if not self.image.code(rva - 1):
            return None
        code = self.image.read(rva - 7, 7)
        if code is None:
            return None
        if code[2] == 0xE8:  # call rel32, perhaps to an import thunk: jmp [rip + disp32]
            target = rva + struct.unpack_from("<i", code, 3)[0]
            thunk = self.image.read(target, 6)
            if thunk and thunk[:2] == b"\xff\x25":
                return ("import", self.image.imports.get(target + 6 + struct.unpack_from("<i", thunk, 2)[0]))
            return ("direct", target)
        if code[1] == 0xFF and code[2] == 0x15:  # call [rip + disp32]
            slot = rva + struct.unpack_from("<i", code, 3)[0]
            return ("import", self.image.imports.get(slot))
        if code[5] == 0xFF and (code[6] & 0x38) == 0x10 and code[6] >> 6 == 3:  # call reg
            return ("indirect", None)
        for length in (3, 4, 6, 7):  # call [reg + disp] with or without a SIB byte
            opcode, modrm = code[7 - length], code[8 - length]
            if opcode == 0xFF and (modrm & 0x38) == 0x10 and (modrm >> 6) in (1, 2):
                sib = (modrm & 7) == 4
                expected = 2 + sib + (1 if modrm >> 6 == 1 else 4)
                if expected == length:
                    return ("indirect", None)
        if code[5] == 0xFF and (code[6] & 0x38) == 0x10 and code[6] >> 6 == 0 and code[6] & 7 not in (4, 5):
            return ("indirect", None)  # call [reg]
        return None

    def _return_into_program(self, address):
        """Whether a value of the stack is a return address into the program: it follows a call
        that can leave the program, as the call into another module that the walk comes from
        must (not a direct call of one of the program's functions)."""
        if not self._in_program(address):
            return None
        call = self._call_before(address)
        if call is None:
            return None
        if call[0] == "direct" and self.image.function_at(call[1]):
            return None
        return call

    def _leads_on(self, slot, end):
        """Whether the frame that a return address at `slot` begins unwinds to a return address
        into a loaded module (into the program, one that follows a call): a stale value left in
        the stack rarely does."""
        registers = [0] * 16
        registers[RSP] = slot + 8
        known = [False] * 16
        known[RSP] = True
        value = self.dump.read_u64(slot)
        caller = self._unwind(registers, known, value, top=False)
        if caller is None or not slot < registers[RSP] <= end:
            return False
        if self._in_program(caller):
            return self._call_before(caller) is not None
        return self.dump.module_at(caller) is not None

    def _scan(self, rsp, end, module):
        """The next return address into the program above `rsp`. One whose call goes through an
        import of `module` (the module the walk is in) is taken first; else the first one."""
        first = None
        for slot in range(rsp, end - 7, 8):
            value = self.dump.read_u64(slot)
            if value is None:
                break
            call = self._return_into_program(value)
            if call is None or not self._leads_on(slot, end):
                continue
            if call[0] == "import" and call[1] and module is not None and (
                    library_family(call[1].split("!")[0]) == library_family(module.short_name)):
                return slot, value, call
            if first is None:
                first = (slot, value, call)
        return first

    def _unwind(self, registers, known, rip, top):
        """One frame of the program by its unwind codes; returns the caller's rip, or None."""
        rva = rip - self.program.base
        function = self.image.function_at(rva if top else rva - 1)
        rsp = registers[RSP]
        if function is None:  # a leaf: the return address is on top of the stack
            value = self.dump.read_u64(rsp)
            registers[RSP] = rsp + 8
            return value
        chained = False
        while True:
            begin, _, unwind = function
            info = self.image.read(unwind, 4)
            if info is None:
                return None
            flags, prolog, count, frame_byte = info[0] >> 3, info[1], info[2], info[3]
            codes = self.image.read(unwind + 4, 2 * count + 12) or b""
            offset = rva - begin
            in_prolog = not chained and offset < prolog
            frame_register, frame_offset = frame_byte & 15, (frame_byte >> 4) * 16
            frame = registers[RSP]
            if frame_register:
                set_at = next((codes[2 * i] for i in range(count) if codes[2 * i + 1] & 15 == 3), 0)
                if not in_prolog or set_at <= offset:
                    if not known[frame_register]:
                        # Its value was lost to a scan: take the frame as the stack pointer shows it.
                        registers[frame_register] = registers[RSP] + frame_offset
                    frame = registers[frame_register] - frame_offset
            i = 0
            while i < count:
                code_offset, op, op_info = codes[2 * i], codes[2 * i + 1] & 15, codes[2 * i + 1] >> 4
                size = {1: 2 if op_info == 0 else 3, 4: 2, 5: 3, 8: 2, 9: 3, 6: 2}.get(op, 1)
                if in_prolog and code_offset > offset:
                    i += size
                    continue
                if op == 0:  # push a register
                    registers[op_info] = self.dump.read_u64(registers[RSP])
                    known[op_info] = registers[op_info] is not None
                    registers[RSP] += 8
                elif op == 1:  # a large allocation
                    registers[RSP] += (u16(codes, 2 * i + 2) * 8 if op_info == 0
                                       else u32(codes, 2 * i + 2))
                elif op == 2:  # a small allocation
                    registers[RSP] += op_info * 8 + 8
                elif op == 3:  # the frame register set
                    registers[RSP] = registers[frame_register] - frame_offset
                elif op in (4, 5):  # a register saved with a move
                    at = frame + (u16(codes, 2 * i + 2) * 8 if op == 4 else u32(codes, 2 * i + 2))
                    registers[op_info] = self.dump.read_u64(at)
                    known[op_info] = registers[op_info] is not None
                elif op == 10:  # a machine frame: the return address and stack of an interrupt
                    at = registers[RSP] + (8 if op_info else 0)
                    value = self.dump.read_u64(at)
                    registers[RSP] = self.dump.read_u64(at + 24) or 0
                    return value
                i += size
                if any(r is None for r in registers):
                    return None
            if not flags & 4:  # no chained unwind information
                break
            chained_at = unwind + 4 + 2 * ((count + 1) & ~1)
            entry = self.image.read(chained_at, 12)
            if entry is None:
                return None
            function = struct.unpack_from("<III", entry, 0)
            chained = True
        value = self.dump.read_u64(registers[RSP])
        registers[RSP] += 8
        return value

    def walk(self, thread, context, limit=64):
        registers, rip = list(context[0]), context[1]
        known = [True] * 16
        end = thread.stack_start + thread.stack_size
        frames = [Frame(rip, "context")]
        while len(frames) < limit and rip:
            rsp = registers[RSP]
            if self._in_program(rip):
                saved = list(registers), list(known)
                caller = self._unwind(registers, known, rip, top=len(frames) == 1)
                if (caller is not None and rsp < registers[RSP] < end and
                        self.dump.module_at(caller) is not None):
                    rip = caller
                    frames.append(Frame(rip, "unwound"))
                    continue
                # Unwound to nowhere (a frame that its tables do not describe, such as a stack
                # probe's): the walk goes on by scanning.
                registers, known = saved
            found = self._scan(rsp, end, self.dump.module_at(rip))
            if found is None:
                break
            slot, rip, call = found
            registers[RSP] = slot + 8
            known = [False] * 16
            known[RSP] = True
            frames.append(Frame(rip, "found by scanning", call[1] if call[0] == "import" else None))
        return frames


# --- Symbols ----------------------------------------------------------------------------------

def addr2line_tool():
    for name in ("x86_64-w64-mingw32-addr2line", "addr2line"):
        path = shutil.which(name)
        if path:
            return path
    return None


def symbolize(debug_path, image, addresses):
    """Function, file and line of each address of the image (in its linked addresses): a list of
    (function, place) pairs per address, innermost first, as inlined calls nest."""
    tool = addr2line_tool()
    if tool is None or not addresses:
        return {}
    arguments = ["0x%x" % a for a in addresses]
    output = subprocess.run([tool, "-f", "-i", "-C", "-a", "-e", debug_path] + arguments,
                            capture_output=True, text=True, check=False).stdout.splitlines()
    result, current = {}, None
    lines = iter(output)
    for line in lines:
        if line.startswith("0x"):
            current = int(line, 16)
            result[current] = []
        elif current is not None:
            place = next(lines, "??:0")
            place = place.split(" (discriminator")[0]
            result[current].append((line, place))
    return result


# --- The report -------------------------------------------------------------------------------

def describe_exception(exception):
    code = exception["code"]
    text = "0x%08x %s" % (code, EXCEPTION_NAMES.get(code, "(an exception of no known name)"))
    parameters = exception["parameters"]
    if code in (0xC0000005, 0xC0000006) and len(parameters) >= 2:
        how = {0: "reading", 1: "writing", 8: "executing"}.get(parameters[0], "touching")
        text += ": %s address 0x%016x" % (how, parameters[1])
    return text


def place_of(dump, address):
    module = dump.module_at(address)
    if module is None:
        return "in no loaded module"
    return "in %s (%s+0x%x)" % (module.short_name, module.short_name, address - module.base)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("dump")
    parser.add_argument("debug_file")
    parser.add_argument("--all-threads", action="store_true", help="walk every thread's stack")
    options = parser.parse_args()
    try:
        with open(options.dump, "rb") as f:
            dump = Dump(f.read())
        with open(options.debug_file, "rb") as f:
            image = Image(f.read())
    except (OSError, Unreadable, struct.error) as error:
        print("crash_report: %s" % error, file=sys.stderr)
        return 1

    symbols_id = image.build_id()
    own_stream = dump.stream(BUILD_ID_STREAM) or b""
    # The program: the module whose CodeView record the system's writer filled in as the debug
    # file's, or the one program file that is as large as the debug file's image.
    program = next((m for m in dump.modules if same_build(m.build_id, symbols_id)), None)
    if program is None:
        program = next((m for m in dump.modules if m.short_name.lower().endswith(".exe") and
                        m.size == image.image_size), None)
    if program is None:
        program = next((m for m in dump.modules if m.short_name.lower().endswith(".exe")),
                       dump.modules[0] if dump.modules else None)
    dump_ids = []
    if program is not None and program.build_id:
        dump_ids.append(("the module list", program.build_id))
    if own_stream:
        dump_ids.append(("the program's own stream", own_stream))
    matches = bool(dump_ids) and all(same_build(i, symbols_id) for _, i in dump_ids)

    written = datetime.datetime.fromtimestamp(dump.time, datetime.timezone.utc)
    pid = dump.process_id()
    print("crash dump  %s" % os.path.basename(options.dump))
    print("  written   %s UTC%s" % (written.strftime("%Y-%m-%d %H:%M:%S"),
                                    " by process %d" % pid if pid is not None else ""))
    print("  system    %s" % dump.system())
    if program is not None:
        print("  program   %s %s at 0x%016x" % (program.short_name, program.version, program.base))
    for where, build in dump_ids:
        print("  build id  %s (from %s)" % (describe_build_id(build), where))
    if not dump_ids:
        print("  build id  none in the dump")
    print("  symbols   %s: build id %s, %s" % (
        os.path.basename(options.debug_file), describe_build_id(symbols_id),
        "the same build" if matches else "NOT the build of the dump: frames as offsets only"))

    exception = dump.exception
    walker = Walker(dump, program, image if matches else None)
    if exception is not None:
        print("exception   %s" % describe_exception(exception))
        print("  at        0x%016x %s" % (exception["address"], place_of(dump, exception["address"])))
        print("  thread    %d" % exception["thread"])
    else:
        print("exception   none recorded")

    stacks = []
    if exception is not None and exception["thread"] in dump.threads and exception["context"]:
        stacks.append((dump.threads[exception["thread"]], exception["context"], "crashing thread"))
    if options.all_threads or not stacks:
        for tid, thread in sorted(dump.threads.items()):
            if thread.context and not (stacks and tid == stacks[0][0].tid):
                stacks.append((thread, thread.context, "thread"))

    walks = [(thread, what, walker.walk(thread, context)) for thread, context, what in stacks]
    program_addresses = sorted({f.address - program.base + image.image_base -
                                (0 if f.how == "context" else 1)
                                for _, _, frames in walks for f in frames
                                if matches and walker._in_program(f.address)})
    names = symbolize(options.debug_file, image, program_addresses) if matches else {}

    for thread, what, frames in walks:
        print("stack of the %s %d:" % (what, thread.tid))
        repeats = 0
        for number, frame in enumerate(frames):
            # A recursion: the same return address again and again.
            if number > 1 and frame.address == frames[number - 1].address and frame.how == "unwound":
                repeats += 1
                if number + 1 < len(frames) and frames[number + 1].address == frame.address:
                    continue
            if repeats:
                print("      %18s  (the frame above %d more times)" % ("", repeats))
                repeats = 0
                continue
            module = dump.module_at(frame.address)
            where = ("%s+0x%x" % (module.short_name, frame.address - module.base)
                     if module else "?")
            notes = []
            if frame.how != "context" and frame.how != "unwound":
                notes.append(frame.how)
            if frame.calls:
                notes.append("calls " + frame.calls)
            note = "   (%s)" % "; ".join(notes) if notes else ""
            lookup = None
            if matches and walker._in_program(frame.address):
                lookup = (frame.address - program.base + image.image_base -
                          (0 if frame.how == "context" else 1))
            found = names.get(lookup, []) if lookup is not None else []
            if found and found[0][0] != "??":
                function, place = found[0]
                print("  #%-2d 0x%016x  %s at %s%s" % (number, frame.address, function, place, note))
                for function, place in found[1:]:
                    print("      %18s  inlined into %s at %s" % ("", function, place))
            else:
                print("  #%-2d 0x%016x  %s%s" % (number, frame.address, where, note))
    return 0 if matches else 2


if __name__ == "__main__":
    sys.exit(main())
