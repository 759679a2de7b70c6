#include "values.h"

#include "xml_cursor.h"

#include "art/art_pixmap.h"

#include <QFont>
#include <QIcon>
#include <QMetaEnum>
#include <QPixmap>
#include <QRect>

#include <algorithm>
#include <array>
#include <optional>

namespace design
{
namespace
{

using namespace Qt::StringLiterals;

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

bool boolean(XmlCursor &cursor)
{
    cursor.allowAttributes({});
    const QString text = cursor.text();
    if (text != "true"_L1 && text != "false"_L1)
        cursor.fail(u"'%1' is neither true nor false"_s.arg(text));
    return text == "true"_L1;
}

QVariant readString(XmlCursor &cursor, const QMetaProperty &, QString *)
{
    // What Designer writes for translators; the launcher has no translations of its own.
    cursor.allowAttributes({"notr"_L1, "comment"_L1, "extracomment"_L1});
    // The design's texts break their lines with CR LF, stored as "&#13;&#10;". Designer
    // saves them as raw CR LF, which every XML reader must take for a plain LF: put the CR
    // back, so that a design saved by Designer still gives the same texts.
    QString text = cursor.text();
    if (text.contains(u'\n'))
        text.replace(u"\r\n"_s, u"\n"_s).replace(u'\n', u"\r\n"_s);
    return text;
}

QVariant readNumber(XmlCursor &cursor, const QMetaProperty &, QString *)
{
    return number(cursor);
}

QVariant readBool(XmlCursor &cursor, const QMetaProperty &, QString *)
{
    return boolean(cursor);
}

QVariant readRect(XmlCursor &cursor, const QMetaProperty &, QString *)
{
    cursor.allowAttributes({});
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

// Only what is given is set, so that the rest is still inherited from the parent.
QVariant readFont(XmlCursor &cursor, const QMetaProperty &, QString *)
{
    cursor.allowAttributes({});
    struct Switch {
        QLatin1StringView element;
        void (QFont::*set)(bool);
    };
    static constexpr std::array kSwitches{
        Switch{"bold"_L1, &QFont::setBold},
        Switch{"italic"_L1, &QFont::setItalic},
        Switch{"underline"_L1, &QFont::setUnderline},
        Switch{"strikeout"_L1, &QFont::setStrikeOut},
    };
    QFont font;
    while (cursor.nextChild()) {
        const auto flag = std::find_if(kSwitches.begin(), kSwitches.end(),
                                       [&](const Switch &s) { return s.element == cursor.name(); });
        if (flag != kSwitches.end()) {
            (font.*flag->set)(boolean(cursor));
        } else if (cursor.name() == "family"_L1) {
            cursor.allowAttributes({});
            font.setFamily(cursor.text());
        } else if (cursor.name() == "pointsize"_L1) {
            const int points = number(cursor);
            if (points <= 0)
                cursor.fail(u"a font of %1 points"_s.arg(points));
            font.setPointSize(points);
        } else {
            cursor.unknownElement();
        }
    }
    return font;
}

// The design's pictures are PNG files, as every picture of the program.
QVariant readIconSet(XmlCursor &cursor, const QMetaProperty &, QString *picture)
{
    cursor.allowAttributes({"resource"_L1});
    const Offset at = cursor.at();
    QString path;
    QString legacyPath; // what older designs hold as the element's own text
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

    QString error;
    const QIcon icon = readPicture(path, &error);
    if (icon.isNull())
        throw Failure{at, error};
    if (picture)
        *picture = path;
    return icon;
}

QString enumName(const QMetaEnum &enumerator)
{
    return u"%1::%2"_s.arg(QLatin1StringView(enumerator.scope()), QLatin1StringView(enumerator.name()));
}

QVariant readEnum(XmlCursor &cursor, const QMetaProperty &property, QString *)
{
    const QMetaEnum type = property.enumerator();
    cursor.allowAttributes({});
    const QString text = cursor.text();
    bool ok = false;
    const int value = type.keyToValue(text.toLatin1().constData(), &ok);
    if (!ok)
        cursor.fail(u"'%1' is not a value of %2"_s.arg(text, enumName(type)));
    return value;
}

QVariant readSet(XmlCursor &cursor, const QMetaProperty &property, QString *)
{
    const QMetaEnum type = property.enumerator();
    cursor.allowAttributes({});
    const QString text = cursor.text();
    bool ok = false;
    const int value = type.keysToValue(text.toLatin1().constData(), &ok);
    if (!ok)
        cursor.fail(u"'%1' is not a set of %2"_s.arg(text, enumName(type)));
    return value;
}

enum class Names { None, OneOf, SetOf };

struct ValueKind {
    QLatin1StringView element;
    QMetaType::Type type; // of the property; for names, the property's enumeration decides
    Names names;
    QVariant (*read)(XmlCursor &cursor, const QMetaProperty &property, QString *picture);
};

constexpr std::array kValueKinds{
    ValueKind{"string"_L1, QMetaType::QString, Names::None, readString},
    ValueKind{"number"_L1, QMetaType::Int, Names::None, readNumber},
    ValueKind{"bool"_L1, QMetaType::Bool, Names::None, readBool},
    ValueKind{"rect"_L1, QMetaType::QRect, Names::None, readRect},
    ValueKind{"font"_L1, QMetaType::QFont, Names::None, readFont},
    ValueKind{"iconset"_L1, QMetaType::QIcon, Names::None, readIconSet},
    ValueKind{"enum"_L1, QMetaType::UnknownType, Names::OneOf, readEnum},
    ValueKind{"set"_L1, QMetaType::UnknownType, Names::SetOf, readSet},
};

bool takes(const QMetaProperty &property, const ValueKind &kind)
{
    switch (kind.names) {
    case Names::None: return property.metaType().id() == kind.type;
    case Names::OneOf: return property.isEnumType() && !property.isFlagType();
    case Names::SetOf: return property.isFlagType();
    }
    return false;
}

} // namespace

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

QVariant readValue(XmlCursor &cursor, const QMetaProperty &property, const QString &owner,
                   const QByteArray &name, QString *picture)
{
    const auto kind = std::find_if(kValueKinds.begin(), kValueKinds.end(),
                                   [&](const ValueKind &k) { return k.element == cursor.name(); });
    if (kind == kValueKinds.end())
        cursor.fail(
            u"unknown value type <%1> of property '%2'"_s.arg(cursor.name(), QLatin1StringView(name)));
    const Offset at = cursor.at();
    const QString takesNo =
        u"property '%1' of %2 takes no <%3>"_s.arg(QLatin1StringView(name), owner, kind->element);
    if (!property.isValid() && kind->names != Names::None) {
        cursor.fail(
            u"dynamic property '%1' of %2 cannot take an <%3>: its names belong to no enumeration"_s.arg(
                QLatin1StringView(name), owner, kind->element));
    }
    if (property.isValid() && !takes(property, *kind))
        cursor.fail(takesNo);
    QVariant value = kind->read(cursor, property, picture);
    if (property.isValid() && !value.convert(property.metaType()))
        throw Failure{at, takesNo};
    return value;
}

} // namespace design
