#!/usr/bin/python3
"""Writes licenses/<component>.txt for the parts of Qt's source that the static
Project2.exe links, from the Qt source's own attribution files.

usage: licences_from_qt_source.py <qtbase source folder> <licenses folder>

Run it again after moving to another Qt or changing its configuration; the test
package.zip_contents says which component's text a Project2.exe needs.
"""
import json
import os
import sys

# Attribution ids of what the program links, and the file each goes to. Which ones
# are in was read from the symbols of an unstripped Project2.exe, and from its bytes
# (the sRGB profile is data alone).
COMPONENTS = {
    "double-conversion.txt": ["doubleconversion"],
    "easing.txt": ["easing"],
    "BLAKE2.txt": ["blake2"],
    "MD4-MD5.txt": ["md4", "md5"],
    "SHA-2.txt": ["rfc6234"],
    "SHA-3.txt": ["sha3_keccak", "sha3_endian"],
    "SipHash.txt": ["siphash"],
    "TinyCBOR.txt": ["tinycbor"],
    "HarfBuzz.txt": ["harfbuzz-ng"],
    "libpng.txt": ["libpng"],
    "PCRE2.txt": ["pcre2", "pcre2-sljit"],
    "zlib.txt": ["zlib"],
    "Unicode.txt": ["unicode-character-database", "unicode-cldr"],
    "FreeType-rasterizer.txt": ["grayraster"],
    "image-scaling.txt": ["smooth-scaling-algorithm"],
    "X-region.txt": ["xserverhelper"],
    "ICC-sRGB-profile.txt": ["icc-sRGB-color-profile"],
}

# Licence texts shipped once, which the component files refer to.
SHARED_TEXTS = {
    "LGPL-3.0.txt": "LICENSES/LGPL-3.0-only.txt",
    "GPL-3.0.txt": "LICENSES/GPL-3.0-only.txt",
}

# Where a component offers a choice, the licence this program takes it under.
CHOSEN = {
    "blake2": "Used under CC0-1.0, the first of its licences.",
    "grayraster": "Used under the FreeType Project License (FTL), the first of its licences.",
}


def attributions(source):
    found = {}
    for folder, _, files in os.walk(os.path.join(source, "src")):
        if "qt_attribution.json" in files:
            path = os.path.join(folder, "qt_attribution.json")
            with open(path, encoding="utf-8") as f:
                entries = json.loads(f.read(), strict=False)
            for entry in entries if isinstance(entries, list) else [entries]:
                found[entry["Id"]] = (folder, entry)
    return found


def section(folder, entry):
    lines = [entry["Name"], "-" * len(entry["Name"]), ""]
    if entry.get("Version"):
        lines.append(f"Version: {entry['Version']}")
    lines += [f"In Qt: {entry.get('QtUsage', '').split('.')[0]}.", f"Licence: {entry['License']}", ""]
    if entry["Id"] in CHOSEN:
        lines += [CHOSEN[entry["Id"]], ""]
    lines += [entry["Copyright"].strip(), ""]
    if entry.get("LicenseFile"):
        with open(os.path.normpath(os.path.join(folder, entry["LicenseFile"])), encoding="utf-8") as f:
            lines.append(f.read().strip())
        lines.append("")
    return "\n".join(lines)


def main(source, out):
    found = attributions(source)
    os.makedirs(out, exist_ok=True)
    for name, ids in COMPONENTS.items():
        parts = [section(*found[i]) for i in ids]
        text = "Part of Qt 6.4.2, linked into Project2.exe.\n\n" + "\n\n".join(parts)
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(text.rstrip() + "\n")
    for name, path in SHARED_TEXTS.items():
        with open(os.path.join(source, path), encoding="utf-8") as f, \
             open(os.path.join(out, name), "w", encoding="utf-8") as g:
            g.write(f.read())


if __name__ == "__main__":
    main(*sys.argv[1:3])
