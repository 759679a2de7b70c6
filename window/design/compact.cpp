#include "compact.h"

#include "check.h"
#include "widget_classes.h"

#include <QDataStream>
#include <QIODevice>

#include <type_traits>

namespace design
{
namespace
{

using namespace Qt::StringLiterals;

// The first bytes, changed whenever the layout below changes: a program never takes a
// compact design written by another version of itself.
const QByteArray kMagic = QByteArrayLiteral("compact design 2");
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

// Which parts of a font follow its mask, in this order.
enum FontPart : quint8 {
    Family = 1,
    PointSize = 2,
    Bold = 4,
    Italic = 8,
    Underline = 16,
    StrikeOut = 32,
};
constexpr quint8 kAllFontParts = Family | PointSize | Bold | Italic | Underline | StrikeOut;

[[noreturn]] void fail(const QString &message)
{
    throw Error{{}, message};
}

class Writer
{
public:
    QByteArray write(const Draft &draft)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << kMagic;
        writeWidget(out, draft.root);
        out << quint32(draft.tabStops.size());
        for (const NameAt &tabStop : draft.tabStops)
            out << tabStop.name;
        out << quint32(draft.connections.size());
        for (const DraftConnection &c : draft.connections)
            out << c.sender.name << c.signal.name << c.receiver.name << c.slot.name;
        return bytes;
    }

private:
    static void writeWidget(QDataStream &out, const DraftWidget &widget)
    {
        out << widget.className << widget.name << widget.pageTitle.has_value()
            << widget.pageTitle.value_or(QString()) << quint32(widget.items.size());
        for (const QString &item : widget.items)
            out << item;
        out << quint32(widget.properties.size());
        for (const DraftProperty &property : widget.properties) {
            out << property.name << quint8(property.kind);
            std::visit([&out](const auto &value) { writeValue(out, value); }, property.value);
        }
        out << quint32(widget.children.size());
        for (const DraftWidget &child : widget.children)
            writeWidget(out, child);
    }

    template <class Value> static void writeValue(QDataStream &out, const Value &value)
    {
        if constexpr (std::is_same_v<Value, int>)
            out << qint32(value);
        else
            out << value;
    }

    static void writeValue(QDataStream &out, const FontParts &font)
    {
        const auto given = quint8((font.family ? Family : 0) | (font.pointSize ? PointSize : 0) |
                                  (font.bold ? Bold : 0) | (font.italic ? Italic : 0) |
                                  (font.underline ? Underline : 0) | (font.strikeOut ? StrikeOut : 0));
        out << given;
        if (font.family)
            out << *font.family;
        if (font.pointSize)
            out << qint32(*font.pointSize);
        for (const std::optional<bool> &flag : {font.bold, font.italic, font.underline, font.strikeOut}) {
            if (flag)
                out << *flag;
        }
    }
};

// The fewest bytes the writer writes for a text (its length), a property (its name, kind
// and the smallest value) and a widget (its texts and counts).
constexpr qint64 kSmallestText = 4;
constexpr qint64 kSmallestProperty = kSmallestText + 1 + 1;
constexpr qint64 kSmallestWidget = 3 * kSmallestText + 1 + 3 * 4;

// Reads what the writer wrote, trusting no count: a count beyond what the bytes left can
// hold is a design cut short, never memory asked for.
class Unpacker
{
public:
    explicit Unpacker(QByteArrayView bytes)
        : bytes_(QByteArray::fromRawData(bytes.data(), bytes.size())), in_(bytes_)
    {
        in_.setVersion(kStreamVersion);
    }

    Draft unpack()
    {
        QByteArray magic;
        in_ >> magic;
        if (magic != kMagic)
            fail(u"not a compact design of this program"_s);
        Draft draft;
        draft.root = readWidget(0);
        for (quint32 i = 0, n = count(kSmallestText); i < n; ++i)
            draft.tabStops.push_back({next<QString>()});
        for (quint32 i = 0, n = count(4 * kSmallestText); i < n; ++i) {
            DraftConnection c;
            for (NameAt *part : {&c.sender, &c.signal, &c.receiver, &c.slot})
                part->name = next<QString>();
            draft.connections.push_back(std::move(c));
        }
        if (!in_.atEnd())
            fail(u"the compact design runs on past its end"_s);
        return draft;
    }

private:
    template <class Value> Value next()
    {
        Value value{};
        in_ >> value;
        if (in_.status() != QDataStream::Ok)
            fail(u"the compact design is cut short"_s);
        return value;
    }

    // A count of things of at least `smallest` bytes each, which the bytes left can hold.
    quint32 count(qint64 smallest)
    {
        const auto n = next<quint32>();
        if (n > (bytes_.size() - in_.device()->pos()) / smallest)
            fail(u"the compact design is cut short"_s);
        return n;
    }

    DraftWidget readWidget(int depth)
    {
        // The bytes' nesting, not a rule of the design: reading deeper would only spend the stack.
        if (depth > kMaxDepth)
            fail(u"widgets nested more than %1 deep"_s.arg(kMaxDepth));
        DraftWidget widget;
        widget.className = next<QString>();
        widget.name = next<QString>();
        const bool titled = next<bool>();
        const QString title = next<QString>();
        if (titled)
            widget.pageTitle = title;
        for (quint32 i = 0, n = count(kSmallestText); i < n; ++i)
            widget.items << next<QString>();
        for (quint32 i = 0, n = count(kSmallestProperty); i < n; ++i)
            widget.properties.push_back(readProperty());
        for (quint32 i = 0, n = count(kSmallestWidget); i < n; ++i)
            widget.children.push_back(readWidget(depth + 1));
        return widget;
    }

    DraftProperty readProperty()
    {
        DraftProperty property;
        property.name = next<QByteArray>();
        property.kind = ValueKind(next<quint8>());
        switch (property.kind) {
        case ValueKind::Text:
        case ValueKind::Picture:
        case ValueKind::OneOf:
        case ValueKind::SetOf: property.value = next<QString>(); return property;
        case ValueKind::Number: property.value = int(next<qint32>()); return property;
        case ValueKind::Switch: property.value = next<bool>(); return property;
        case ValueKind::Rect: property.value = next<QRect>(); return property;
        case ValueKind::Font: property.value = readFont(); return property;
        }
        fail(u"property '%1' holds a value of no known kind"_s.arg(QLatin1StringView(property.name)));
    }

    FontParts readFont()
    {
        const auto given = next<quint8>();
        if (given & ~kAllFontParts)
            fail(u"a font with parts the design cannot give"_s);
        FontParts font;
        if (given & Family)
            font.family = next<QString>();
        if (given & PointSize)
            font.pointSize = next<qint32>();
        const std::pair<FontPart, std::optional<bool> FontParts::*> flags[] = {
            {Bold, &FontParts::bold},
            {Italic, &FontParts::italic},
            {Underline, &FontParts::underline},
            {StrikeOut, &FontParts::strikeOut},
        };
        for (const auto &[part, member] : flags) {
            if (given & part)
                font.*member = next<bool>();
        }
        return font;
    }

    QByteArray bytes_;
    QDataStream in_;
};

} // namespace

QByteArray compact(const Draft &draft)
{
    return Writer().write(draft);
}

Draft unpack(QByteArrayView bytes)
{
    return Unpacker(bytes).unpack();
}

Design expand(QByteArrayView bytes, const QMetaObject *form)
{
    const Draft draft = unpack(bytes);
    try {
        return check(draft, form);
    } catch (const Failure &failure) {
        throw Error{{}, failure.message};
    }
}

} // namespace design
