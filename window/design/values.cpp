/*
 * Reads the value elements of a design's properties into the types that a DraftValue holds.
 * `readValue` finds the kind by element name in kValueElements and passes the cursor to the helper
 * for that kind, which checks the attributes and then reads the text or the children. Names of
 * enumerations and picture paths stay text at this stage. `readPicture` works apart from the
 * cursor and turns such a path into an icon.
 */
#include "values.h"

#include "xml_cursor.h"

#include "art/art_pixmap.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <optional>

namespace design
{
namespace
{

using namespace Qt::StringLiterals;

// The whole text must be a decimal int: an empty text, "1.5" and "2147483648", one above the
// largest 32-bit int, all fail. toInt gives 0 on failure, so `ok` is what tells that from a real
// 0.
int number(XmlCursor &cursor)
{
    cursor.allowAttributes({});
    const QString text = cursor.text();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        cursor.fail(u"'%1' is not a number"_s.arg(text));
    return value;
}

// Takes the two words exactly as spelled; "True" and "1" are refused.
bool boolean(XmlCursor &cursor)
{
    cursor.allowAttributes({});
    const QString text = cursor.text();
    if (text != "true"_L1 && text != "false"_L1)
        cursor.fail(u"'%1' is neither true nor false"_s.arg(text));
    return text == "true"_L1;
}

// The sides may come in any order, but each exactly once. kSides and `sides` share their indexes:
// a <y> of 20 that comes first goes to index 1, and QRect still gets x, y, width and height in its
// own order.
QRect rect(XmlCursor &cursor)
{
    cursor.allowAttributes({});
    // Kept for a missing side, which shows only after the children have moved the cursor on.
    const Offset at = cursor.at();
    constexpr std::array kSides{"x"_L1, "y"_L1, "width"_L1, "height"_L1};
    std::array<std::optional<int>, kSides.size()> sides;
    while (cursor.nextChild()) {
        const auto side = std::find(kSides.begin(), kSides.end(), cursor.name());
        if (side == kSides.end())
            cursor.unknownElement();
        auto &slot = sides[std::size_t(side - kSides.begin())];
        if (slot)
            cursor.fail(u"<%1> is given twice"_s.arg(cursor.name()));
        slot = number(cursor);
    }
    for (std::size_t i = 0; i < kSides.size(); ++i) {
        if (!sides[i])
            throw Failure{at, u"<rect> has no <%1>"_s.arg(kSides[i])};
    }
    return QRect(*sides[0], *sides[1], *sides[2], *sides[3]);
}

// Sets just the parts the element gives. An absent <bold> leaves `bold` empty, which differs from
// an explicit false, so the distinction between inherited and switched off survives. Unlike in
// `rect`, a repeated part replaces the earlier one, and an empty <font> is accepted.
FontParts font(XmlCursor &cursor)
{
    cursor.allowAttributes({});
    struct Switch {
        QLatin1StringView element;
        std::optional<bool> FontParts::*part;
    };
    // Pairs an element with the member it sets, so a further on/off part needs one more row here
    // and no new branch below.
    static constexpr std::array kSwitches{
        Switch{"bold"_L1, &FontParts::bold},
        Switch{"italic"_L1, &FontParts::italic},
        Switch{"underline"_L1, &FontParts::underline},
        Switch{"strikeout"_L1, &FontParts::strikeOut},
    };
    FontParts parts;
    while (cursor.nextChild()) {
        const auto flag = std::find_if(kSwitches.begin(), kSwitches.end(),
                                       [&](const Switch &s) { return s.element == cursor.name(); });
        if (flag != kSwitches.end()) {
            // `->` binds tighter than `.*`, so this picks the member that the found row points to.
            parts.*flag->part = boolean(cursor);
        } else if (cursor.name() == "family"_L1) {
            cursor.allowAttributes({});
            parts.family = cursor.text();
        } else if (cursor.name() == "pointsize"_L1) {
            parts.pointSize = number(cursor);
        } else {
            cursor.unknownElement();
        }
    }
    return parts;
}

// The resource path of the design's picture.
QString iconSet(XmlCursor &cursor)
{
    cursor.allowAttributes({"resource"_L1});
    const Offset at = cursor.at();
    QString path;
    QString legacyPath; // what older designs hold as the element's own text
    // Gathers the element's own text while looking for children, so both ways of naming the
    // picture are covered by one pass. A path in <normaloff> wins; the own text counts only if
    // that is missing or empty, and is trimmed because it can hold the line breaks and indentation
    // around the children.
    while (cursor.nextChild(&legacyPath)) {
        if (cursor.name() != "normaloff"_L1)
            cursor.unknownElement();
        cursor.allowAttributes({});
        path = cursor.text();
    }
    if (path.isEmpty())
        path = legacyPath.trimmed();
    if (path.isEmpty())
        throw Failure{at, u"<iconset> names no picture"_s};
    return path;
}

// The names of an enumeration's value or of a set, looked up once the property is known.
QString names(XmlCursor &cursor)
{
    cursor.allowAttributes({});
    return cursor.text();
}

} // namespace

// Also used by the Reader for page titles and list items, so these get the same line breaks as
// text properties.
QString readString(XmlCursor &cursor)
{
    // What Designer writes for translators; the launcher has no translations of its own.
    cursor.allowAttributes({"notr"_L1, "comment"_L1, "extracomment"_L1});
    // The design's texts break their lines with CR LF, stored as "&#13;&#10;". Designer
    // saves them as raw CR LF, which every XML reader must take for a plain LF: put the CR
    // back, so that a design saved by Designer still gives the same texts.
    QString text = cursor.text();
    // The order of the two steps matters: CR LF is first reduced to LF, so that the second step
    // cannot double a CR. "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    if (text.contains(u'\n'))
        text.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
    return text;
}

// Fills kind, valueAt and value, and leaves the property's name and own place to the caller.
// `name` serves only the message, and may refer to property.name, which is not written here.
void readValue(XmlCursor &cursor, const QByteArray &name, DraftProperty &property)
{
    const auto kind = std::find_if(kValueElements.begin(), kValueElements.end(),
                                   [&](const ValueElement &e) { return e.element == cursor.name(); });
    if (kind == kValueElements.end())
        cursor.fail(
            u"unknown value type <%1> of property '%2'"_s.arg(cursor.name(), QLatin1StringView(name)));
    property.kind = kind->kind;
    // Has to come before the helper runs, as that moves the cursor into the value.
    property.valueAt = cursor.at();
    // The type each helper returns selects the variant's alternative, so it must be the one that
    // belongs to the kind: an int for Number, a bool for Switch. There is no default, which lets
    // the compiler warn when a new kind has no case.
    switch (kind->kind) {
    case ValueKind::Text: property.value = readString(cursor); return;
    case ValueKind::Number: property.value = number(cursor); return;
    case ValueKind::Switch: property.value = boolean(cursor); return;
    case ValueKind::Rect: property.value = rect(cursor); return;
    case ValueKind::Font: property.value = font(cursor); return;
    case ValueKind::Picture: property.value = iconSet(cursor); return;
    case ValueKind::OneOf:
    case ValueKind::SetOf: property.value = names(cursor); return;
    }
}

// On failure returns a null icon and writes the reason to `error`, which must not be null; on
// success `error` is left as it was. QPixmap needs a running QGuiApplication, so this cannot be
// called before there is one.
QIcon readPicture(const QString &path, QString *error)
{
    QString why;
    const QImage image = readPng(path, &why);
    if (image.isNull()) {
        *error = u"cannot read the picture '%1': %2"_s.arg(path, why);
        return {};
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

} // namespace design
