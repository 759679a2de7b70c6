#!/usr/bin/python3
"""Checks the Windows archive as a user unpacks it.

usage: zip_test.py <folder holding the one .zip> <version>
"""
import io
import os
import re
import struct
import sys
import unittest
import zipfile

PACKAGE = "kavorin-zumtrix"

# Texts every archive carries: the program's own licence, Qt's (the LGPL and the GPL
# it builds on) and the compiler's runtime, which every MinGW program links.
ALWAYS = ["KAVORIN-Zumtrix.txt", "Qt.txt", "LGPL-3.0.txt", "GPL-3.0.txt", "GCC-runtime.txt",
          "MinGW-w64-runtime.txt", "Qt-translations.txt"]

# A part that leaves these bytes in the program needs its licence text beside it.
MARKERS = [
    (b"incorrect header check", "zlib.txt"),
    (b"Not a PNG file", "libpng.txt"),
    (b"\\ at end of pattern", "PCRE2.txt"),
    (b"HB_OPTIONS", "HarfBuzz.txt"),
    (b"/packages/freedesktop.org.xml", "shared-mime-info.txt"),
    (b"Bogus marker length", "libjpeg.txt"),
    (b"FT_Init_FreeType", "FreeType.txt"),
]


class Zip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        zips = [f for f in os.listdir(FOLDER) if f.endswith(".zip")]
        assert len(zips) == 1, f"expected one .zip in {FOLDER}, found {zips}"
        cls.name = zips[0]
        cls.zip = zipfile.ZipFile(os.path.join(FOLDER, cls.name))
        cls.top = cls.name.removesuffix(".zip")
        cls.files = {i.filename.removeprefix(cls.top + "/"): i for i in cls.zip.infolist() if not i.is_dir()}
        cls.program = cls.zip.read(f"{cls.top}/Project2.exe") if "Project2.exe" in cls.files else b""

    def licences(self):
        return {f.removeprefix("licenses/") for f in self.files if f.startswith("licenses/")}

    def test_name_carries_the_version_and_everything_sits_in_one_folder(self):
        self.assertEqual(self.name, f"{PACKAGE}-{VERSION}-win64.zip")
        self.assertEqual({i.filename.split("/")[0] for i in self.zip.infolist()}, {self.top})

    def test_holds_the_program_readme_licences_and_source(self):
        others = {f for f in self.files if not f.startswith("licenses/")}
        self.assertEqual(others, {"Project2.exe", "README.txt", f"source/{PACKAGE}-{VERSION}-source.zip"})
        self.assertEqual(self.program[:2], b"MZ")

    def test_program_is_stripped(self):
        pe = struct.unpack_from("<I", self.program, 0x3C)[0]
        symbol_count = struct.unpack_from("<I", self.program, pe + 4 + 12)[0]
        self.assertEqual(symbol_count, 0, "the program still has its symbol table")

    def test_licence_of_every_part_the_program_links(self):
        needed = set(ALWAYS) | {text for marker, text in MARKERS if marker in self.program}
        self.assertEqual(needed - self.licences(), set())

    def test_texts_name_only_licence_files_that_are_there(self):
        for name in self.files:
            if name.endswith(".txt"):
                text = self.zip.read(f"{self.top}/{name}").decode("utf-8")
                for named in re.findall(r"\b([A-Za-z0-9.-]+\.txt)\b", text):
                    if named != "README.txt" and not named.startswith(("LICENSE", "BDF-", "PCF-", "ZLIB-")):
                        self.assertIn(named, self.licences(), f"{name} names {named}")

    def test_texts_have_windows_line_ends(self):
        for name in self.files:
            if name.endswith(".txt"):
                data = self.zip.read(f"{self.top}/{name}")
                self.assertNotRegex(data, rb"(?<!\r)\n", f"{name} has a bare line feed")

    def test_readme_gives_the_folder_and_the_rebuild(self):
        readme = self.zip.read(f"{self.top}/README.txt").decode("utf-8")
        for needle in ("KAVORIN\\Zumtrix_like_KAVORIN.exe", "CMAKE_PREFIX_PATH", f"{PACKAGE}-{VERSION}-source.zip",
                       "LGPL"):
            self.assertIn(needle, readme)

    def test_source_is_this_version_of_the_program(self):
        inner = zipfile.ZipFile(io.BytesIO(self.zip.read(f"{self.top}/source/{PACKAGE}-{VERSION}-source.zip")))
        prefix = f"{PACKAGE}-{VERSION}/"
        names = set(inner.namelist())
        for needed in ("CMakeLists.txt", "LICENSE", "window/Unit2.ui", "window/Project2.cpp", "launcher/CMakeLists.txt"):
            self.assertIn(prefix + needed, names)
        project = inner.read(prefix + "CMakeLists.txt").decode()
        self.assertRegex(project, rf"project\(\w+ VERSION {re.escape(VERSION)}\b")


if __name__ == "__main__":
    FOLDER, VERSION = sys.argv[1:3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
