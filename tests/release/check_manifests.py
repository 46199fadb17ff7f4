#!/usr/bin/env python3
"""Checks the package managers' manifests that make dist wrote into DIST:

  check_manifests.py DIST SCHEMAS

Each manifest against its published schema in SCHEMAS (winget-1.10.0/, scoop/); the three winget
files naming one package, version and locale; every hash equal to the hash of the release file
that its address names and to that file's line of SHA256SUMS; Scoop's shortcuts naming programs of
the zip, no shim (bin), and the address that an automatic update makes for this version being
this one. Prints one line per fault, each naming the manifest and the field, and exits with 1 when
there is any.
"""
import hashlib
import json
import os
import sys
import zipfile

import jsonschema
import yaml

WINGET_SCHEMAS = {
    "version": "manifest.version.1.10.0.json",
    "installer": "manifest.installer.1.10.0.json",
    "defaultLocale": "manifest.defaultLocale.1.10.0.json",
}


class WingetLoader(yaml.SafeLoader):
    """YAML as the package manager reads it: a date such as ReleaseDate stays the text it is."""


WingetLoader.yaml_implicit_resolvers = {
    first: [(tag, regexp) for tag, regexp in resolvers if tag != "tag:yaml.org,2002:timestamp"]
    for first, resolvers in yaml.SafeLoader.yaml_implicit_resolvers.items()
}

faults = []


def fault(where, field, message):
    faults.append(f"{where}: {field}: {message}")


def field_name(path):
    return ".".join(f"[{p}]" if isinstance(p, int) else p for p in path).replace(".[", "[")


def validate(where, document, schema_path):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft7Validator(schema, format_checker=jsonschema.FormatChecker())
    for error in sorted(validator.iter_errors(document), key=lambda e: list(map(str, e.path))):
        fault(where, field_name(error.absolute_path) or "(top)", error.message)


def load(dist, name, reader):
    path = os.path.join(dist, name)
    try:
        with open(path, encoding="utf-8") as f:
            document = reader(f)
    except (OSError, ValueError, yaml.YAMLError) as e:
        fault(name, "(file)", f"cannot be read: {e}")
        return None
    if not isinstance(document, dict):
        fault(name, "(top)", "is not a mapping")
        return None
    return document


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def read_sums(dist):
    sums = {}
    with open(os.path.join(dist, "SHA256SUMS"), encoding="utf-8") as f:
        for line in f:
            digest, _, name = line.rstrip("\n").partition("  ")
            sums[name] = digest
    return sums


def check_hash(dist, sums, where, url_field, url, hash_field, declared):
    """The file that address `url` names is in the release, and `declared` is its SHA-256."""
    if not isinstance(url, str) or not isinstance(declared, str):
        return  # the schema has said what is wrong
    name = url.rsplit("/", 1)[-1]
    if not os.path.isfile(os.path.join(dist, name)):
        fault(where, url_field, f"names {name}, which the release does not hold")
        return
    actual = sha256(os.path.join(dist, name))
    if declared.lower() != actual:
        fault(where, hash_field, f"is {declared}, but {name} has the SHA-256 {actual}")
    if sums.get(name) != actual:
        fault(where, hash_field, f"SHA256SUMS gives {name} the SHA-256 {sums.get(name)}, not {actual}")


def check_winget(dist, schemas, sums):
    folder = "winget"
    names = sorted(n for n in os.listdir(os.path.join(dist, folder)) if n.endswith(".yaml"))
    versions = [n for n in names if n.count(".") == 2]
    if len(versions) != 1:
        fault(folder, "(files)", f"holds {names}, not one version manifest <Publisher>.<Package>.yaml")
        return None
    identifier = versions[0][: -len(".yaml")]
    version = load(dist, f"{folder}/{versions[0]}", lambda f: yaml.load(f, WingetLoader))
    if version is None:
        return None
    locale = version.get("DefaultLocale")
    expected = {
        "version": f"{identifier}.yaml",
        "installer": f"{identifier}.installer.yaml",
        "defaultLocale": f"{identifier}.locale.{locale}.yaml",
    }
    if sorted(expected.values()) != names:
        fault(folder, "(files)", f"holds {names}, expected {sorted(expected.values())}")
    documents = {}
    for kind, name in expected.items():
        where = f"{folder}/{name}"
        document = load(dist, where, lambda f: yaml.load(f, WingetLoader))
        if document is None:
            continue
        documents[kind] = document
        validate(where, document, os.path.join(schemas, "winget-1.10.0", WINGET_SCHEMAS[kind]))
        if document.get("ManifestType") != kind:
            fault(where, "ManifestType", f"is {document.get('ManifestType')!r}, expected {kind!r}")
        for field, value in (("PackageIdentifier", identifier),
                             ("PackageVersion", version.get("PackageVersion"))):
            if document.get(field) != value:
                fault(where, field, f"is {document.get(field)!r}, but the version manifest's is {value!r}")
    if "defaultLocale" in documents and documents["defaultLocale"].get("PackageLocale") != locale:
        fault(expected["defaultLocale"], "PackageLocale", f"is not the DefaultLocale {locale!r}")
    installer = documents.get("installer")
    if installer:
        where = f"{folder}/{expected['installer']}"
        for i, entry in enumerate(installer.get("Installers") or []):
            if isinstance(entry, dict):
                check_hash(dist, sums, where, f"Installers[{i}].InstallerUrl", entry.get("InstallerUrl"),
                           f"Installers[{i}].InstallerSha256", entry.get("InstallerSha256"))
        for i, entry in enumerate(installer.get("AppsAndFeaturesEntries") or []):
            if isinstance(entry, dict) and entry.get("DisplayVersion") != version.get("PackageVersion"):
                fault(where, f"AppsAndFeaturesEntries[{i}].DisplayVersion",
                      f"is {entry.get('DisplayVersion')!r}, not the PackageVersion")
    return version.get("PackageVersion")


def check_scoop(dist, schemas, sums, version):
    where = "scoop/vantic.json"
    manifest = load(dist, where, json.load)
    if manifest is None:
        return
    validate(where, manifest, os.path.join(schemas, "scoop", "schema.json"))
    if version is not None and manifest.get("version") != version:
        fault(where, "version", f"is {manifest.get('version')!r}, but the winget manifests' is {version!r}")
    if "bin" in manifest:
        fault(where, "bin", "is there, but Vantic is no console program")
    places = [("", manifest)] + [(f"architecture.{a}.", v) for a, v in
                                 (manifest.get("architecture") or {}).items() if isinstance(v, dict)]
    archives = []
    for prefix, place in places:
        if "url" in place or "hash" in place:
            if isinstance(place.get("url"), str):
                archives.append(place["url"].rsplit("/", 1)[-1])
            check_hash(dist, sums, where, f"{prefix}url", place.get("url"), f"{prefix}hash",
                       place.get("hash"))
    if not archives:
        fault(where, "url", "no address of the zip")
    # The address that an automatic update would make for this very version is this one.
    for arch, place in ((manifest.get("autoupdate") or {}).get("architecture") or {}).items():
        current = ((manifest.get("architecture") or {}).get(arch) or {}).get("url")
        template = place.get("url") if isinstance(place, dict) else None
        if isinstance(template, str) and template.replace("$version", str(version)) != current:
            fault(where, f"autoupdate.architecture.{arch}.url",
                  f"gives {template.replace('$version', str(version))} for {version}, not {current}")
    for archive in archives:
        if not os.path.isfile(os.path.join(dist, archive)):
            continue
        with zipfile.ZipFile(os.path.join(dist, archive)) as z:
            entries = set(z.namelist())
        shortcuts = manifest.get("shortcuts") or []
        if not shortcuts:
            fault(where, "shortcuts", "none: Scoop adds no Start-menu entry")
        for i, shortcut in enumerate(shortcuts):
            if isinstance(shortcut, list) and shortcut and shortcut[0] not in entries:
                fault(where, f"shortcuts[{i}]", f"{shortcut[0]} is not in {archive}")


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: check_manifests.py DIST SCHEMAS")
    dist, schemas = sys.argv[1:]
    sums = read_sums(dist)
    version = check_winget(dist, schemas, sums)
    check_scoop(dist, schemas, sums, version)
    for line in faults:
        print(line)
    if faults:
        sys.exit(1)
    print(f"manifests of {version}: valid against the schemas, hashes those of the files and SHA256SUMS")


if __name__ == "__main__":
    main()
