#!/usr/bin/python3
"""Reads back the version block, manifest and icon of a Windows program file.

  read_program_file.py PROGRAM [--system-dlls FOLDER] [--embeds FILE]

--system-dlls: every DLL the program imports must be one that Windows itself provides,
  that is an API set (api-ms-win-*) or a DLL of that name in FOLDER (Wine's own builds
  of the Windows system DLLs): no Qt, no compiler runtime, nothing to ship beside it.
--embeds: FILE's bytes must appear whole in the program (a resource stored uncompressed).
"""
import argparse
import os
import struct
import sys

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resources(pe, type_id):
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id == type_id:
            for name in entry.directory.entries:
                for lang in name.directory.entries:
                    data = lang.data.struct
                    yield name, pe.get_data(data.OffsetToData, data.Size)


def imported_dlls(pe):
    return sorted({entry.dll.decode("ascii").lower() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])})


def main(path, system_dlls=None, embeds=None):
    pe = pefile.PE(path)
    failures = []

    def check(what, actual, expected):
        if actual != expected:
            failures.append(f"{what}: {actual!r}, expected {expected!r}")

    fixed = getattr(pe, "VS_FIXEDFILEINFO", [None])[0]
    check("version block", fixed is not None, True)
    if fixed:
        check("file version", (fixed.FileVersionMS, fixed.FileVersionLS), (0x00010002, 0))
        check("product version", (fixed.ProductVersionMS, fixed.ProductVersionLS), (0x00010002, 0))

    file_info = getattr(pe, "FileInfo", [[]])[0]
    tables = [t for info in file_info if info.Key == b"StringFileInfo" for t in info.StringTable]
    check("string blocks", [t.LangID for t in tables], [b"040904E4"])
    if tables:
        check("strings", dict(tables[0].entries), {b"FileVersion": b"1.2", b"ProductVersion": b"1.2"})

    manifests = [data.decode("utf-8") for _, data in resources(pe, RT_MANIFEST)]
    check("manifests", len(manifests), 1)
    manifest = manifests[0] if manifests else ""
    for needle in ('name="Microsoft.Windows.Common-Controls"', 'version="6.0.0.0"', 'level="asInvoker"'):
        check(f"manifest has {needle}", needle in manifest, True)
    check("manifest declares no DPI awareness", "dpiAware" in manifest or "dpiAwareness" in manifest, False)

    groups = list(resources(pe, RT_GROUP_ICON))
    check("icon groups", len(groups), 1)
    if groups:
        data = groups[0][1]
        _, _, count = struct.unpack_from("<HHH", data, 0)
        sizes, depths = [], []
        for i in range(count):
            w, h, _, _, _, bits, _, _ = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
            sizes.append(w or 256)
            depths.append(bits)
        check("icon sizes", sorted(sizes), [16, 24, 32, 48, 256])
        check("icon depths", set(depths), {32})
    icons = {name.id: data for name, data in resources(pe, RT_ICON)}
    check("256 px icon stored as PNG", any(d.startswith(b"\x89PNG") for d in icons.values()), True)

    if system_dlls:
        provided = {name.lower() for name in os.listdir(system_dlls)}
        imports = imported_dlls(pe)
        print("imports:", " ".join(imports))
        foreign = [dll for dll in imports if not dll.startswith("api-ms-win-") and dll not in provided]
        check("DLLs imported that Windows does not provide", foreign, [])

    if embeds:
        with open(embeds, "rb") as catalogue, open(path, "rb") as program:
            check(f"{os.path.basename(embeds)} embedded whole", catalogue.read() in program.read(), True)

    for failure in failures:
        print(failure)
    if not failures:
        print("version block, manifest and icon as expected" +
              (", only system DLLs imported" if system_dlls else "") +
              (f", {os.path.basename(embeds)} embedded" if embeds else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    arguments = argparse.ArgumentParser(description="Reads back what a Windows program file carries.")
    arguments.add_argument("program")
    arguments.add_argument("--system-dlls", metavar="FOLDER")
    arguments.add_argument("--embeds", metavar="FILE")
    options = arguments.parse_args()
    sys.exit(main(options.program, options.system_dlls, options.embeds))
