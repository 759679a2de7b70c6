#!/usr/bin/env python3
"""Checks the converter that writes the design as a stock Designer form: the form it
makes of the shipped design holds every control with the design's geometry, text, font
size and picture, and a design it does not fully know is refused, not half converted
(a half-converted window would make the launcher look better than it is)."""

import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

BENCH = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(BENCH)
CONVERTER = os.path.join(BENCH, "ordinary_form.py")
DESIGN = os.path.join(ROOT, "window", "Unit2.ui")


def convert(design_path):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "form.ui")
        run = subprocess.run([sys.executable, CONVERTER, design_path, out], capture_output=True, text=True)
        form = ET.parse(out) if run.returncode == 0 else None
    return run, form


def convert_text(design):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "design.ui")
        with open(path, "w", encoding="utf-8") as file:
            file.write(design)
        return convert(path)


def value(widget, name):
    node = widget.find(f"property[@name='{name}']")
    return None if node is None else node[0]


def rect(widget):
    return [int(side.text) for side in value(widget, "geometry")]


class ShippedDesign(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        run, cls.form = convert(DESIGN)
        if run.returncode != 0:
            raise AssertionError(f"the shipped design is refused: {run.stderr}")
        cls.design = ET.parse(DESIGN)

    def converted(self, name):
        widget = self.form.find(f".//widget[@name='{name}']")
        self.assertIsNotNone(widget, f"{name} is missing from the form")
        return widget

    def test_every_control_keeps_geometry_and_text(self):
        stock = {"TsButton": "QPushButton", "TsComboBox": "QComboBox", "TsGroupBox": "QGroupBox",
                 "TsMemo": "QPlainTextEdit", "TsPageControl": "QTabWidget"}
        controls = [w for w in self.design.iter("widget") if w.get("class") != "TsSkinManager"]
        self.assertGreater(len(controls), 60)
        for source in controls:
            with self.subTest(control=source.get("name")):
                widget = self.converted(source.get("name"))
                if source.get("class") in stock:
                    self.assertEqual(widget.get("class"), stock[source.get("class")])
                if value(source, "geometry") is not None:
                    self.assertEqual(rect(widget), rect(source))
                text = value(source, "text")
                if text is not None:
                    kept = value(widget, "plainText" if source.get("class") == "TsMemo" else "text")
                    self.assertEqual(kept.text, (text.text or "").replace("\r\n", "\n"))
                height = value(source, "fontHeight")
                if height is not None:
                    self.assertEqual(int(value(widget, "pixelSize").text), -int(height.text))
        self.assertIsNone(self.form.find(".//widget[@name='sSkinManager1']"))
        self.assertFalse([w.get("class") for w in self.form.iter("widget") if w.get("class").startswith("Ts")])

    def test_pictures_are_shipped_pngs(self):
        pictures = [value(w, "pixmap").text for w in self.form.iter("widget") if value(w, "pixmap") is not None]
        self.assertEqual(len(pictures), 15)
        for picture in pictures:
            with self.subTest(picture=picture):
                self.assertTrue(picture.startswith(":/art/"))
                self.assertTrue(os.path.isfile(os.path.join(ROOT, "art", "pictures", picture[len(":/art/"):])))

    def test_tab_order_and_pages_kept(self):
        stops = [s.text for s in self.form.findall("tabstops/tabstop")]
        self.assertEqual(stops, [s.text for s in self.design.findall("tabstops/tabstop")])
        pages = self.converted("sPageControl1").findall("widget")
        self.assertEqual([p.find("attribute/string").text for p in pages],
                         ["Главная", "Получить PRO версию", "Соглашение", "Часто задаваемые вопросы"])


FORM = """<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>TForm1</class>
 <widget class="TForm1" name="Form1">
  <property name="geometry"><rect><x>0</x><y>0</y><width>10</width><height>10</height></rect></property>
  {}
 </widget>
</ui>"""


class UnknownDesigns(unittest.TestCase):
    def test_refused_with_the_control_named(self):
        cases = {
            "unknown class": ('<widget class="TsTrackBar" name="bar"/>', "bar: class TsTrackBar"),
            "unknown property": ('<widget class="TsLabel" name="l"><property name="wordWrap"><bool>true</bool>'
                                 "</property></widget>", "l: property wordWrap"),
            "property of another class": ('<widget class="TsButton" name="b"><property name="picture">'
                                          "<string>vk_button</string></property></widget>", "b: property picture"),
            "height in points": ('<widget class="TsLabel" name="l"><property name="fontHeight" stdset="0">'
                                 "<number>10</number></property></widget>", "l: fontHeight"),
            "font with more than a family": ('<widget class="TsLabel" name="l"><property name="font"><font>'
                                             "<family>Arial</family><italic>true</italic></font></property>"
                                             "</widget>", "l: only a family"),
            "unknown element": ('<widget class="TsLabel" name="l"><layout class="QVBoxLayout"/></widget>',
                                "l: <layout>"),
        }
        for name, (inner, message) in cases.items():
            with self.subTest(name):
                run, form = convert_text(FORM.format(inner))
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn(message, run.stderr)
                self.assertIsNone(form)

    def test_known_small_design_converts(self):
        run, form = convert_text(FORM.format(
            '<widget class="TsImage" name="i"><property name="picture"><string>vk_button</string></property>'
            '<property name="centered"><bool>true</bool></property></widget>'
            '<widget class="TsSkinManager" name="s"/>'))
        self.assertEqual(run.returncode, 0, run.stderr)
        image = form.find(".//widget[@name='i']")
        self.assertEqual(value(image, "pixmap").text, ":/art/vk_button.png")
        self.assertEqual(value(image, "picture").text, "vk_button")
        self.assertEqual(value(image, "alignment").text, "Qt::AlignCenter")
        self.assertIsNone(form.find(".//widget[@name='s']"))


if __name__ == "__main__":
    unittest.main()
