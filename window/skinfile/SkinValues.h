#pragma once

#include <QRgb>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

// The colours and sizes of one skin: everything the skinned controls and the
// window frame paint with.
//
// An outside skin is a UTF-8 text file "<skin name>.skin" in the skin folder.
// Each line is "key = value"; blank lines and lines starting with '#' are
// skipped. Colours are written "#RRGGBB", sizes as whole pixels within the
// ranges below, which keep the title bar, its buttons and the client area
// usable. The file must name every key below exactly once and nothing else; a
// file that does not is no skin at all, and the internal skin is used instead.
//
//   background            window, pages and page control
//   text                  text of labels, buttons, lists, captions
//   border                control borders
//   title.active          title bar of the active window
//   title.active.text
//   title.inactive        title bar of an inactive window
//   title.inactive.text
//   title.height          title bar height, 24 to 64 pixels
//   frame.width           window border width, 4 to 16 pixels
//   button.top            button gradient, top and bottom
//   button.bottom
//   button.hover.top      button gradient under the mouse
//   button.hover.bottom
//   tab.top               tab gradient
//   tab.bottom
//   panel.low             sunken panel
//   selection             highlighted entry of an open drop-down list
//   selection.text
//   edit                  memos
//   edit.text
//   combobox              drop-down lists
//   combobox.text
struct SkinValues {
    QRgb background;
    QRgb text;
    QRgb border;
    QRgb titleActive;
    QRgb titleActiveText;
    QRgb titleInactive;
    QRgb titleInactiveText;
    int titleHeight;
    int frameWidth;
    QRgb buttonTop;
    QRgb buttonBottom;
    QRgb buttonHoverTop;
    QRgb buttonHoverBottom;
    QRgb tabTop;
    QRgb tabBottom;
    QRgb panelLow;
    QRgb selection;
    QRgb selectionText;
    QRgb edit;
    QRgb editText;
    QRgb comboBox;
    QRgb comboBoxText;

    bool operator==(const SkinValues &) const = default;

    // The one skin built into the program, held with the window's design.
    static QString internalName();
    static const SkinValues &internal();
    static std::shared_ptr<const SkinValues> internalShared();

    // nullopt unless the text is a complete, well-formed skin file.
    static std::optional<SkinValues> parse(QStringView text);
};

using SkinPtr = std::shared_ptr<const SkinValues>;
