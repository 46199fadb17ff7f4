#!/usr/bin/env python3
"""Writes the package managers' manifests of a release (make dist):

  winget/Brisel.Vantic.yaml, winget/Brisel.Vantic.installer.yaml,
  winget/Brisel.Vantic.locale.en-US.yaml   the Windows Package Manager's, for the installer
  scoop/vantic.json                        Scoop's, for the portable zip

  manifests.py DIST VERSION RELEASE_DATE RELEASE_URL HOMEPAGE

DIST holds the release's files, whose hashes the manifests carry; RELEASE_URL is the address of
the folder that they are published in. What the manifests say of the installer is read from the
installer script and the program's manifest, so that it cannot drift from what they do; the
installer's release tests check it against the installer under Wine. Nothing in them depends on
the time of the build.
"""
import hashlib
import json
import os
import re
import sys

import yaml

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IDENTIFIER = "Brisel.Vantic"
LOCALE = "en-US"
MANIFEST_VERSION = "1.10.0"
SCHEMA_URL = "https://aka.ms/winget-manifest.{}.1.10.0.schema.json"

SHORT_DESCRIPTION = ("A small system meter for the desktop: network, processor, memory and disk "
                     "on one strip.")
DESCRIPTION = (
    "Vantic shows one borderless strip on the desktop, redrawn about twelve times a second, with "
    "the last minutes of network throughput, processor load (with the uptime and whether Windows "
    "waits for a restart), memory use and disk throughput, and an icon in the notification area "
    "that holds its settings. It needs no administrator rights, sends nothing anywhere and keeps "
    "its settings under the current user's registry key.")
TAGS = ["bandwidth", "cpu", "disk", "memory", "meter", "monitor", "network", "performance",
        "system-monitor", "uptime"]

# The identifiers of the program manifest's supportedOS entries, and the first build of each.
SUPPORTED_OS = {
    "e2011457-1546-43c5-a5fe-008deee3d3f0": "6.0.6000.0",  # Windows Vista
    "35138b9a-5d96-4fbd-8e2d-a2440225f93a": "6.1.7600.0",  # Windows 7
    "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38": "6.2.9200.0",  # Windows 8
    "1f676c76-80e1-4239-95bb-83d0f6d0da78": "6.3.9600.0",  # Windows 8.1
    "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a": "10.0.0.0",  # Windows 10 and 11
}


def fail(message):
    sys.exit(f"manifests: {message}")


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def installer_facts():
    """The installer script's names and exit codes, as it defines them."""
    script = read("packaging/vantic.nsi")
    defines = dict(re.findall(r'^!define (\w+) "?([^"\n]*)"?\s*$', script, re.M))
    for name in ("PRODUCT", "PUBLISHER", "SETTINGS_KEY", "EXIT_BUSY", "EXIT_METER_RUNS"):
        if name not in defines:
            fail(f"packaging/vantic.nsi defines no {name}")
    folder = re.search(r'^InstallDir "\$LOCALAPPDATA\\(.*)"$', script, re.M)
    key = re.search(r'^!define UNINSTALL_KEY "\$\{UNINSTALL_LIST\}\\\$\{(\w+)\}"$', script, re.M)
    if not folder or not key:
        fail("packaging/vantic.nsi has no InstallDir under $LOCALAPPDATA or no UNINSTALL_KEY")
    defines["INSTALL_DIR"] = "%LocalAppData%\\" + folder.group(1).replace(
        "${PRODUCT}", defines["PRODUCT"])
    defines["UNINSTALL_KEY_NAME"] = defines[key.group(1)]
    return defines


def minimum_os():
    ids = re.findall(r'<supportedOS Id="\{([0-9a-f-]+)\}"/>', read("res/vantic.manifest"))
    if not ids or any(i not in SUPPORTED_OS for i in ids):
        fail(f"res/vantic.manifest: supportedOS {ids}")
    return min((SUPPORTED_OS[i] for i in ids), key=lambda v: tuple(map(int, v.split("."))))


def license_facts():
    lines = [line.strip() for line in read("LICENSE").splitlines() if line.strip()]
    if lines[0] != "MIT License" or not lines[1].startswith("Copyright"):
        fail("LICENSE does not start with 'MIT License' and its copyright line")
    return "MIT", lines[1]


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def write_yaml(path, kind, fields):
    text = yaml.safe_dump(fields, sort_keys=False, allow_unicode=True, width=4096)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(f"# Written by make dist from the files of the release.\n"
                f"# yaml-language-server: $schema={SCHEMA_URL.format(kind)}\n\n{text}")


def main():
    if len(sys.argv) != 6:
        fail("usage: manifests.py DIST VERSION RELEASE_DATE RELEASE_URL HOMEPAGE")
    dist, version, release_date, release_url, homepage = sys.argv[1:]
    for name, url in (("RELEASE_URL", release_url), ("RELEASE_HOMEPAGE", homepage)):
        if not re.fullmatch(r"https://[^\s/]+(/\S*)?", url):
            fail(f"{name} must be an https:// address, not '{url}'")
    release_url = release_url.rstrip("/")
    setup = f"vantic-{version}-setup.exe"
    archive = f"vantic-{version}-win64.zip"
    for name in (setup, archive):
        if not os.path.isfile(os.path.join(dist, name)):
            fail(f"no {name} in {dist}")
    nsi = installer_facts()
    license_id, copyright_line = license_facts()
    common = {"PackageIdentifier": IDENTIFIER, "PackageVersion": version}

    winget = os.path.join(dist, "winget")
    scoop = os.path.join(dist, "scoop")
    os.makedirs(winget, exist_ok=True)
    os.makedirs(scoop, exist_ok=True)
    write_yaml(os.path.join(winget, f"{IDENTIFIER}.yaml"), "version", {
        **common,
        "DefaultLocale": LOCALE,
        "ManifestType": "version",
        "ManifestVersion": MANIFEST_VERSION,
    })
    write_yaml(os.path.join(winget, f"{IDENTIFIER}.installer.yaml"), "installer", {
        **common,
        "Platform": ["Windows.Desktop"],
        "MinimumOSVersion": minimum_os(),
        "InstallerType": "nullsoft",
        "Scope": "user",
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        "InstallerSwitches": {"Silent": "/S", "SilentWithProgress": "/S"},
        # 1 is the installer's own code for a setup that the user cancelled.
        "ExpectedReturnCodes": [
            {"InstallerReturnCode": 1, "ReturnResponse": "cancelledByUser"},
            {"InstallerReturnCode": int(nsi["EXIT_BUSY"]), "ReturnResponse": "installInProgress"},
            {"InstallerReturnCode": int(nsi["EXIT_METER_RUNS"]), "ReturnResponse": "packageInUse"},
        ],
        # An update installs over the earlier version, which it closes first, and keeps its
        # settings and start-up choice.
        "UpgradeBehavior": "install",
        "ProductCode": nsi["UNINSTALL_KEY_NAME"],
        "ReleaseDate": release_date,
        "AppsAndFeaturesEntries": [{
            "DisplayName": nsi["PRODUCT"],
            "Publisher": nsi["PUBLISHER"],
            "DisplayVersion": version,
            "ProductCode": nsi["UNINSTALL_KEY_NAME"],
        }],
        "InstallationMetadata": {"DefaultInstallLocation": nsi["INSTALL_DIR"]},
        "Installers": [{
            "Architecture": "x64",
            "InstallerUrl": f"{release_url}/{setup}",
            "InstallerSha256": sha256(os.path.join(dist, setup)).upper(),
        }],
        "ManifestType": "installer",
        "ManifestVersion": MANIFEST_VERSION,
    })
    write_yaml(os.path.join(winget, f"{IDENTIFIER}.locale.{LOCALE}.yaml"), "defaultLocale", {
        **common,
        "PackageLocale": LOCALE,
        "Publisher": nsi["PUBLISHER"],
        "PackageName": nsi["PRODUCT"],
        "PackageUrl": homepage,
        "License": license_id,
        "Copyright": copyright_line,
        "ShortDescription": SHORT_DESCRIPTION,
        "Description": DESCRIPTION,
        "Moniker": "vantic",
        "Tags": TAGS,
        "ManifestType": "defaultLocale",
        "ManifestVersion": MANIFEST_VERSION,
    })

    # Vantic is a windowed program, so no shim on the PATH (bin): a shortcut in the Start menu.
    # Its settings are in the registry, so nothing is kept between versions (persist).
    manifest = {
        "version": version,
        "description": SHORT_DESCRIPTION,
        "homepage": homepage,
        "license": license_id,
        "notes": [
            f"Vantic keeps its settings in the registry (HKCU\\{nsi['SETTINGS_KEY']}), which "
            "uninstalling leaves.",
            "To start Vantic each time you sign in, copy its Start-menu shortcut into your Startup "
            "folder (PowerShell):",
            "  Copy-Item \"$env:APPDATA\\Microsoft\\Windows\\Start Menu\\Programs\\Scoop Apps"
            f"\\{nsi['PRODUCT']}.lnk\" ([Environment]::GetFolderPath('Startup'))",
            "The copy follows updates. To stop, delete it from the Startup folder (shell:startup); "
            "uninstalling leaves it.",
        ],
        "architecture": {"64bit": {
            "url": f"{release_url}/{archive}",
            "hash": sha256(os.path.join(dist, archive)),
        }},
        "shortcuts": [["vantic.exe", nsi["PRODUCT"]]],
    }
    # Published as releases of a GitHub project, the bucket's own robot can find and take a newer
    # version by itself, its hash from the release's SHA256SUMS.
    if (re.fullmatch(r"https://github\.com/[\w.-]+/[\w.-]+", homepage)
            and release_url == f"{homepage}/releases/download/v{version}"):
        manifest["checkver"] = {"github": homepage}
        manifest["autoupdate"] = {"architecture": {"64bit": {
            "url": f"{homepage}/releases/download/v$version/vantic-$version-win64.zip",
            "hash": {"url": "$baseurl/SHA256SUMS"},
        }}}
    with open(os.path.join(scoop, "vantic.json"), "w", encoding="utf-8", newline="\n") as f:
        f.write(json.dumps(manifest, indent=4, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
