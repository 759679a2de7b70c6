#!/usr/bin/env python3
"""Turns the window's design into a stock Qt Designer form, the window as it would be
written the ordinary way: Qt's own widgets, compiled by uic, every page built at start.

    ordinary_form.py DESIGN.ui OUTPUT.ui

The same geometry, texts, fonts and pictures as the design; the skinned classes become
the stock classes they extend, the pictures QLabels holding the PNGs of the resources.
Designer's fonts have no pixel size, so a control's pixel size travels as the dynamic
property `pixelSize` for the program to apply after setupUi(); a picture's name travels
as `picture`, for the program to make sure it found every one. Anything the converter
does not know stops it, so that the comparison never quietly drifts from the design.
Connections are left out: the handlers are the launcher's, not part of what is drawn.
"""

import sys
import xml.etree.ElementTree as ET

STOCK_CLASS = {
    "TForm1": "QWidget",
    "TsPageControl": "QTabWidget",
    "TsTabSheet": "QWidget",
    "TsLabel": "QLabel",
    "TsImage": "QLabel",
    "TsButton": "QPushButton",
    "TsComboBox": "QComboBox",
    "TsGroupBox": "QGroupBox",
    "TsPanel": "QLabel",
    "TsMemo": "QPlainTextEdit",
}
# Non-visual parts of the design: the skin's owner draws nothing of its own.
LEFT_OUT = {"TsSkinManager"}

# Properties carried over as they stand, by the class they are allowed on ("*": any).
ANY = set(STOCK_CLASS)
KEPT = {
    "geometry": ANY,
    "layoutDirection": ANY,
    "accessibleName": ANY,
    "accessibleDescription": ANY,
    "visible": ANY,
    "windowTitle": {"TForm1"},
    "windowIcon": {"TForm1"},
    "currentIndex": {"TsPageControl", "TsComboBox"},
    "alignment": {"TsLabel"},
    "title": {"TsGroupBox"},
    "frameShadow": {"TsMemo"},
    "readOnly": {"TsMemo"},
}


class Refused(Exception):
    pass


def element(tag, text=None, **attributes):
    node = ET.Element(tag, attributes)
    node.text = text
    return node


def prop(name, kind, value, **attributes):
    node = element("property", name=name, **attributes)
    node.append(element(kind, value))
    return node


def string_of(node):
    child = node.find("string")
    if child is None:
        raise Refused(f"property {node.get('name')} is not a string")
    # The design keeps the original's CR LF line ends; Qt's widgets break on LF.
    return (child.text or "").replace("\r\n", "\n")


def convert_widget(source, design_class):
    cls = source.get("class")
    name = source.get("name")
    target = element("widget", **{"class": STOCK_CLASS[cls], "name": name})
    pixel_size = None
    bold = None
    centered = False
    extra = []
    for node in source:
        if node.tag == "property":
            key = node.get("name")
            if key == "fontHeight":
                pixel_size = -int(node.find("number").text)
                if pixel_size <= 0:
                    raise Refused(f"{name}: fontHeight {-pixel_size} is not a pixel height")
            elif key == "fontBold":
                bold = node.find("bool").text
            elif key == "font":
                family = node.find("font/family")
                if family is None or len(node.find("font")) != 1:
                    raise Refused(f"{name}: only a family is known in a font")
                font = element("font")
                font.append(element("family", family.text))
                extra.append(("font", font))
            elif key == "alphaBlend" and cls == "TForm1":
                pass  # the opacity below says it
            elif key == "alphaBlendValue" and cls == "TForm1":
                opacity = f"{int(node.find('number').text) / 255:.6f}"
                target.append(prop("windowOpacity", "double", opacity))
            elif key == "picture" and cls == "TsImage":
                picture = node.find("string").text
                target.append(prop("pixmap", "pixmap", f":/art/{picture}.png"))
                target.append(prop("picture", "string", picture, stdset="0"))
            elif key == "centered" and cls == "TsImage":
                centered = node.find("bool").text == "true"
            elif key == "centered" and cls == "TsMemo":
                pass  # a plain text edit has no centred lines
            elif key == "labelFor" and cls == "TsLabel":
                # A stock label names its list for screen readers through its buddy.
                target.append(prop("buddy", "cstring", node.find("string").text))
            elif key == "text" and cls == "TsMemo":
                target.append(prop("plainText", "string", string_of(node)))
            elif key == "text" and cls in ("TsLabel", "TsButton", "TsPanel"):
                target.append(prop("text", "string", string_of(node)))
            elif cls in KEPT.get(key, ()):
                target.append(node)
            else:
                raise Refused(f"{name}: property {key} of {cls} is not known here")
        elif node.tag == "attribute" and node.get("name") == "title" and cls == "TsTabSheet":
            target.append(node)
        elif node.tag == "item" and cls == "TsComboBox":
            item = element("item")
            item.append(prop("text", "string", string_of(node.find("property"))))
            target.append(item)
        elif node.tag == "widget":
            child = node.get("class")
            if child in LEFT_OUT:
                continue
            if child not in STOCK_CLASS:
                raise Refused(f"{node.get('name')}: class {child} is not known here")
            target.append(convert_widget(node, child))
        else:
            raise Refused(f"{name}: <{node.tag}> in {cls} is not known here")

    if bold is not None:
        font = element("font")
        font.append(element("bold", bold))
        extra.append(("font", font))
    for key, value in extra:
        existing = target.find(f"property[@name='{key}']/font")
        if existing is None:
            node = element("property", name=key)
            node.append(value)
            target.insert(0, node)
        else:
            existing.extend(list(value))
    if pixel_size is not None:
        target.append(prop("pixelSize", "number", str(pixel_size), stdset="0"))

    # What the skinned classes do by themselves, said to the stock ones.
    if cls == "TsImage":
        placed = "Qt::AlignCenter" if centered else "Qt::AlignLeft|Qt::AlignTop"
        target.append(prop("alignment", "set", placed))
    elif cls == "TsLabel" and target.find("property[@name='alignment']") is None:
        target.append(prop("alignment", "set", "Qt::AlignLeft|Qt::AlignTop"))
    elif cls == "TsGroupBox":
        target.append(prop("alignment", "set", "Qt::AlignHCenter"))
    elif cls == "TsPanel":
        for key, kind, value in (
            ("frameShape", "enum", "QFrame::Box"),
            ("wordWrap", "bool", "true"),
            ("alignment", "set", "Qt::AlignLeft|Qt::AlignVCenter"),
            ("margin", "number", "2"),
        ):
            target.append(prop(key, kind, value))
    elif cls == "TsMemo":
        for key in ("verticalScrollBarPolicy", "horizontalScrollBarPolicy"):
            target.append(prop(key, "enum", "Qt::ScrollBarAlwaysOff"))
    elif cls == "TsComboBox":
        target.append(prop("editable", "bool", "false"))
    return target


def convert(design):
    root = design.getroot()
    form = root.find("widget")
    if form is None or form.get("class") != "TForm1":
        raise Refused("the design's root is not a TForm1")
    ui = element("ui", version="4.0")
    ui.append(element("class", "OrdinaryForm"))
    ui.append(convert_widget(form, "TForm1"))
    stops = root.find("tabstops")
    if stops is not None:
        ui.append(stops)
    ui.append(element("resources"))
    ui.append(element("connections"))
    return ET.ElementTree(ui)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    try:
        form = convert(ET.parse(argv[1]))
    except (Refused, ET.ParseError, AttributeError, ValueError) as error:
        print(f"{argv[1]}: {error}", file=sys.stderr)
        return 1
    ET.indent(form, " ")
    form.write(argv[2], encoding="UTF-8", xml_declaration=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
