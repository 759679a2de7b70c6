#include "compact.h"

#include "values.h"
#include "widget_classes.h"

#include <QDataStream>
#include <QFont>
#include <QHash>
#include <QIODevice>
#include <QIcon>
#include <QMetaProperty>
#include <QRect>

namespace design
{
namespace
{

using namespace Qt::StringLiterals;

// The first bytes, changed whenever the layout below changes: a program never takes a
// compact design written by another version of itself.
const QByteArray kMagic = QByteArrayLiteral("compact design 1");
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;

// What kind of value a property holds, as the reader made it.
enum class Kind : quint8 { Text = 1, Number, Switch, Rect, Font, Picture, Enumeration };

// The parts of a font that the design can give; the rest stays inherited from the parent.
constexpr QFont::ResolveProperties kFontParts[] = {
    QFont::FamiliesResolved, QFont::SizeResolved,      QFont::WeightResolved,
    QFont::StyleResolved,    QFont::UnderlineResolved, QFont::StrikeOutResolved,
};

[[noreturn]] void fail(const QString &message)
{
    throw Error{{}, message};
}

class Writer
{
public:
    QByteArray write(const Design &design)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out << kMagic;
        writeWidget(out, design.root);
        out << design.tabStops << quint32(design.connections.size());
        for (const Connection &c : design.connections)
            out << c.sender << c.signal.methodSignature() << c.receiver << c.slot.methodSignature();
        return bytes;
    }

private:
    static void writeWidget(QDataStream &out, const Widget &widget)
    {
        out << className(widget.meta) << widget.name << widget.pageTitle << widget.items
            << quint32(widget.properties.size());
        for (const Property &property : widget.properties) {
            out << property.name;
            writeValue(out, property);
        }
        out << quint32(widget.children.size());
        for (const Widget &child : widget.children)
            writeWidget(out, child);
    }

    static void writeValue(QDataStream &out, const Property &property)
    {
        const QVariant &value = property.value;
        switch (value.metaType().id()) {
        case QMetaType::QString: out << quint8(Kind::Text) << value.toString(); return;
        case QMetaType::Int: out << quint8(Kind::Number) << qint32(value.toInt()); return;
        case QMetaType::Bool: out << quint8(Kind::Switch) << value.toBool(); return;
        case QMetaType::QRect: out << quint8(Kind::Rect) << value.toRect(); return;
        case QMetaType::QFont: writeFont(out, property.name, value.value<QFont>()); return;
        case QMetaType::QIcon:
            if (property.picture.isEmpty())
                fail(u"property '%1' holds a picture read from no resource"_s.arg(
                    QLatin1StringView(property.name)));
            out << quint8(Kind::Picture) << property.picture;
            return;
        default: break;
        }
        // The names of an enumeration or a set, already turned into the property's type.
        bool isNumber = false;
        const int number = value.toInt(&isNumber);
        if (!isNumber) {
            fail(u"property '%1' holds a %2, which has no compact form"_s.arg(
                QLatin1StringView(property.name), QLatin1StringView(value.metaType().name())));
        }
        out << quint8(Kind::Enumeration) << qint32(number);
    }

    // Only the parts given, so that the bytes do not depend on the build machine's fonts.
    static void writeFont(QDataStream &out, const QByteArray &name, const QFont &font)
    {
        quint32 parts = 0;
        for (const QFont::ResolveProperties part : kFontParts)
            parts |= part;
        const quint32 given = font.resolveMask();
        if (given & ~parts)
            fail(u"the font of property '%1' sets more than the design can give"_s.arg(
                QLatin1StringView(name)));
        const auto has = [given](QFont::ResolveProperties part) { return (given & part) != 0; };
        out << quint8(Kind::Font) << given << (has(QFont::FamiliesResolved) ? font.families() : QStringList())
            << qint32(has(QFont::SizeResolved) ? font.pointSize() : 0)
            << (has(QFont::WeightResolved) && font.bold()) << (has(QFont::StyleResolved) && font.italic())
            << (has(QFont::UnderlineResolved) && font.underline())
            << (has(QFont::StrikeOutResolved) && font.strikeOut());
    }
};

class Expander
{
public:
    Expander(QByteArrayView bytes, const QMetaObject *form)
        : bytes_(QByteArray::fromRawData(bytes.data(), bytes.size())), in_(bytes_), form_(form)
    {
        in_.setVersion(kStreamVersion);
    }

    Design expand()
    {
        QByteArray magic;
        in_ >> magic;
        if (magic != kMagic)
            fail(u"not a compact design of this program"_s);
        Design design;
        design.root = readWidget(nullptr, 0);
        in_ >> design.tabStops;
        for (const QString &name : std::as_const(design.tabStops))
            object(name, u"tab stop"_s);
        quint32 connections = 0;
        in_ >> connections;
        for (quint32 i = 0; i < connections && isWhole(); ++i)
            design.connections.push_back(readConnection());
        if (!isWhole() || !in_.atEnd())
            fail(u"the compact design is cut short or runs on"_s);
        return design;
    }

private:
    bool isWhole() const { return in_.status() == QDataStream::Ok; }

    template <class Value> Value next()
    {
        Value value{};
        in_ >> value;
        if (!isWhole())
            fail(u"the compact design is cut short"_s);
        return value;
    }

    Widget readWidget(const Widget *parent, int depth)
    {
        if (depth > kMaxDepth)
            fail(u"widgets nested more than %1 deep"_s.arg(kMaxDepth));
        const auto classAttribute = next<QString>();
        Widget widget;
        widget.name = next<QString>();
        if (!parent) {
            if (!inherits(form_, classAttribute))
                fail(u"the root's class '%1' is not the form's class %2"_s.arg(classAttribute,
                                                                               className(form_)));
            widget.meta = form_;
        } else {
            widget.type = findWidgetClass(classAttribute);
            if (!widget.type)
                fail(u"unknown widget class '%1'"_s.arg(classAttribute));
            widget.meta = widget.type->meta;
            const Holds holds = holdsOf(parent->type);
            if (holds == Holds::Nothing || (holds == Holds::Pages && !widget.type->isPage))
                fail(u"%1 %2 cannot hold %3"_s.arg(className(parent->meta), parent->name, widget.name));
        }
        if (widget.name.isEmpty() || objects_.contains(widget.name))
            fail(u"a widget of class %1 named '%2' twice or not at all"_s.arg(classAttribute, widget.name));
        objects_.insert(widget.name, widget.meta);
        widget.pageTitle = next<QString>();
        widget.items = next<QStringList>();
        if (!widget.items.isEmpty() && !inherits(widget.meta, u"QComboBox"))
            fail(u"%1 %2 holds no items"_s.arg(className(widget.meta), widget.name));

        const auto properties = next<quint32>();
        for (quint32 i = 0; i < properties; ++i)
            widget.properties.push_back(readProperty(widget));
        const auto children = next<quint32>();
        for (quint32 i = 0; i < children; ++i)
            widget.children.push_back(readWidget(&widget, depth + 1));
        return widget;
    }

    Property readProperty(const Widget &widget)
    {
        Property property;
        property.name = next<QByteArray>();
        const QMetaProperty declared =
            widget.meta->property(widget.meta->indexOfProperty(property.name.constData()));
        if (!declared.isWritable() || property.name == "objectName") {
            fail(u"%1 has no property '%2' to write"_s.arg(className(widget.meta),
                                                           QLatin1StringView(property.name)));
        }
        switch (Kind(next<quint8>())) {
        case Kind::Text: property.value = next<QString>(); break;
        case Kind::Number:
        case Kind::Enumeration: property.value = int(next<qint32>()); break;
        case Kind::Switch: property.value = next<bool>(); break;
        case Kind::Rect: property.value = next<QRect>(); break;
        case Kind::Font: property.value = readFont(); break;
        case Kind::Picture: {
            property.picture = next<QString>();
            QString error;
            const QIcon icon = readPicture(property.picture, &error);
            if (icon.isNull())
                fail(error);
            property.value = icon;
            break;
        }
        default:
            fail(u"property '%1' holds a value of no known kind"_s.arg(QLatin1StringView(property.name)));
        }
        if (!property.value.convert(declared.metaType())) {
            fail(u"property '%1' of %2 cannot take the value given"_s.arg(QLatin1StringView(property.name),
                                                                          className(widget.meta)));
        }
        return property;
    }

    QFont readFont()
    {
        const auto given = next<quint32>();
        const auto families = next<QStringList>();
        const auto points = next<qint32>();
        const auto bold = next<bool>();
        const auto italic = next<bool>();
        const auto underline = next<bool>();
        const auto strikeOut = next<bool>();
        QFont font;
        if (given & QFont::FamiliesResolved)
            font.setFamilies(families);
        if (given & QFont::SizeResolved) {
            if (points <= 0)
                fail(u"a font of %1 points"_s.arg(points));
            font.setPointSize(points);
        }
        if (given & QFont::WeightResolved)
            font.setBold(bold);
        if (given & QFont::StyleResolved)
            font.setItalic(italic);
        if (given & QFont::UnderlineResolved)
            font.setUnderline(underline);
        if (given & QFont::StrikeOutResolved)
            font.setStrikeOut(strikeOut);
        if (font.resolveMask() != given)
            fail(u"a font with parts the design cannot give"_s);
        return font;
    }

    Connection readConnection()
    {
        Connection c;
        c.sender = next<QString>();
        const auto signal = next<QByteArray>();
        c.receiver = next<QString>();
        const auto slot = next<QByteArray>();
        const QMetaObject *sender = object(c.sender, u"sender"_s);
        const QMetaObject *receiver = object(c.receiver, u"receiver"_s);
        c.signal = sender->method(sender->indexOfSignal(signal.constData()));
        c.slot = receiver->method(receiver->indexOfSlot(slot.constData()));
        if (!c.signal.isValid() || !c.slot.isValid() || !QMetaObject::checkConnectArgs(c.signal, c.slot)) {
            fail(u"no connection from %1 %2 to %3 %4"_s.arg(c.sender, QLatin1StringView(signal), c.receiver,
                                                            QLatin1StringView(slot)));
        }
        return c;
    }

    const QMetaObject *object(const QString &name, const QString &role) const
    {
        const QMetaObject *meta = objects_.value(name);
        if (!meta)
            fail(u"%1 '%2' is no object of the design"_s.arg(role, name));
        return meta;
    }

    QByteArray bytes_;
    QDataStream in_;
    const QMetaObject *form_;
    QHash<QString, const QMetaObject *> objects_;
};

} // namespace

QByteArray compact(const Design &design)
{
    return Writer().write(design);
}

Design expand(QByteArrayView bytes, const QMetaObject *form)
{
    return Expander(bytes, form).expand();
}

} // namespace design
