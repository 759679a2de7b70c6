#pragma once

#include "design_error.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QRect>
#include <QStringList>

#include <array>
#include <optional>
#include <variant>
#include <vector>

namespace design
{

// A design as its file gives it, XML or compact, before anything in it is looked up:
// classes, properties, enumerations and methods by name, values as written. `check`
// turns it into a Design, so that both forms are held to the same rules. The places are
// where the file has each part, for messages; the compact form has none.

// What kind of value a property is given, as the file writes it.
enum class ValueKind : quint8 { Text = 1, Number, Switch, Rect, Font, Picture, OneOf, SetOf };

// The element of a Qt Designer file that holds each kind of value.
struct ValueElement {
    ValueKind kind;
    QLatin1StringView element;
};
inline constexpr std::array kValueElements{
    ValueElement{ValueKind::Text, QLatin1StringView("string")},
    ValueElement{ValueKind::Number, QLatin1StringView("number")},
    ValueElement{ValueKind::Switch, QLatin1StringView("bool")},
    ValueElement{ValueKind::Rect, QLatin1StringView("rect")},
    ValueElement{ValueKind::Font, QLatin1StringView("font")},
    ValueElement{ValueKind::Picture, QLatin1StringView("iconset")},
    ValueElement{ValueKind::OneOf, QLatin1StringView("enum")},
    ValueElement{ValueKind::SetOf, QLatin1StringView("set")},
};

// The parts of a font that a design gives; the rest stays inherited from the parent.
struct FontParts {
    std::optional<QString> family;
    std::optional<int> pointSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikeOut;

    friend bool operator==(const FontParts &, const FontParts &) = default;
};

// A QString for text, a picture (its resource path) and names of an enumeration or a set
// ("Qt::AlignLeft|Qt::AlignTop"); an int for a number; and so on by kind.
using DraftValue = std::variant<QString, int, bool, QRect, FontParts>;

struct DraftProperty {
    QByteArray name;
    ValueKind kind = ValueKind::Text;
    DraftValue value;
    Offset at = kNowhere;
    Offset valueAt = kNowhere;
};

struct DraftWidget {
    QString className;
    QString name;
    Offset at = kNowhere;
    std::vector<DraftProperty> properties; // in the order of the file
    std::optional<QString> pageTitle;
    Offset titleAt = kNowhere;
    QStringList items;
    Offset itemsAt = kNowhere; // the first item
    std::vector<DraftWidget> children;
};

struct NameAt {
    QString name;
    Offset at = kNowhere;
};

struct DraftConnection {
    NameAt sender, signal, receiver, slot;
};

struct Draft {
    DraftWidget root;
    std::vector<NameAt> tabStops;
    std::vector<DraftConnection> connections;
};

} // namespace design
