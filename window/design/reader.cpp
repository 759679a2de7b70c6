#include "reader.h"

#include "values.h"
#include "widget_classes.h"
#include "xml_cursor.h"

#include "controls/DesignFont.h"

#include <QHash>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

namespace design
{
namespace
{

using namespace Qt::StringLiterals;

// Numbers a property takes only within a range: beyond it Qt would warn, or the window
// would be no window.
struct Range {
    QByteArrayView property;
    int min;
    int max;
    const char *meaning;
};

constexpr std::array kRanges{
    Range{"fontHeight", -DesignFont::kTallest, -1, "a character height (%1 to %2 pixels)"},
    Range{"alphaBlendValue", 0, 255, "an opacity (%1 to %2)"},
};

// A name the file gives, with where, so that it can be checked once every object is known.
struct NameAt {
    QString name;
    Offset at = -1;
};

struct PendingConnection {
    NameAt sender, signal, receiver, slot;
};

class Reader
{
public:
    Reader(const QString &text, const QMetaObject *form) : cursor_(text), form_(form) {}

    Position locate(Offset at) const { return cursor_.locate(at); }

    Design read()
    {
        if (!cursor_.nextChild() || cursor_.name() != "ui"_L1)
            throw Failure{cursor_.at(), u"not a Qt Designer file: the document is not a <ui>"_s};
        readUi();
        if (cursor_.nextChild())
            cursor_.unknownElement();
        resolveTabStops();
        resolveConnections();
        return std::move(design_);
    }

private:
    void readUi()
    {
        cursor_.allowAttributes({"version"_L1});
        const Offset at = cursor_.at();
        bool hasRoot = false;
        while (cursor_.nextChild()) {
            const QString element = cursor_.name();
            if (element == "class"_L1) {
                cursor_.allowAttributes({});
                cursor_.text();
            } else if (element == "widget"_L1) {
                if (hasRoot)
                    cursor_.fail(u"a design has one root widget"_s);
                hasRoot = true;
                design_.root = readWidget(nullptr, 0);
            } else if (element == "customwidgets"_L1) {
                readCustomWidgets();
            } else if (element == "tabstops"_L1) {
                readTabStops();
            } else if (element == "resources"_L1) {
                // The design's pictures are named by their resource paths; it lists no resource files.
                cursor_.allowAttributes({});
                if (cursor_.nextChild())
                    cursor_.unknownElement();
            } else if (element == "connections"_L1) {
                readConnections();
            } else if (element == "slots"_L1) {
                readFormMethods();
            } else {
                cursor_.unknownElement();
            }
        }
        if (!hasRoot)
            throw Failure{at, u"the design has no widget"_s};
    }

    // `parent` is null for the root, which is the form itself rather than a new widget.
    Widget readWidget(const Widget *parent, int depth)
    {
        // native="true" is how Designer marks a class it takes for a plain QWidget.
        cursor_.allowAttributes({"class"_L1, "name"_L1, "native"_L1});
        if (depth > kMaxDepth)
            cursor_.fail(u"widgets nested more than %1 deep"_s.arg(kMaxDepth));
        const QString classAttribute = cursor_.requiredAttribute("class"_L1);
        Widget widget;
        widget.name = cursor_.requiredAttribute("name"_L1);
        if (!parent) {
            if (!inherits(form_, classAttribute)) {
                cursor_.fail(u"the root widget's class '%1' is not the form's class %2"_s.arg(
                    classAttribute, className(form_)));
            }
            widget.meta = form_;
        } else {
            widget.type = findWidgetClass(classAttribute);
            if (!widget.type)
                cursor_.fail(u"unknown widget class '%1'"_s.arg(classAttribute));
            widget.meta = widget.type->meta;
            checkPlace(*parent, widget);
        }
        if (widget.name.isEmpty())
            cursor_.fail(u"a widget of class %1 has no name"_s.arg(classAttribute));
        if (objects_.contains(widget.name))
            cursor_.fail(u"duplicate object name '%1'"_s.arg(widget.name));
        objects_.insert(widget.name, widget.meta);

        std::optional<Offset> boldAt;
        bool hasHeight = false;
        while (cursor_.nextChild()) {
            const QString element = cursor_.name();
            if (element == "property"_L1) {
                const Offset at = cursor_.at();
                const QByteArray name = readProperty(widget);
                if (name == "fontBold")
                    boldAt = at;
                hasHeight = hasHeight || name == "fontHeight";
            } else if (element == "attribute"_L1) {
                readAttribute(widget, parent);
            } else if (element == "item"_L1) {
                readItem(widget);
            } else if (element == "widget"_L1) {
                widget.children.push_back(readWidget(&widget, depth + 1));
            } else {
                cursor_.unknownElement();
            }
        }
        // The weight belongs to a font of the control's own, which only a height makes.
        if (boldAt && !hasHeight) {
            throw Failure{*boldAt, u"fontBold of %1 %2 without a fontHeight"_s.arg(className(widget.meta),
                                                                                   widget.name)};
        }
        return widget;
    }

    // Only what holds widgets holds them, and a page control holds only pages.
    void checkPlace(const Widget &parent, const Widget &child) const
    {
        const Holds holds = holdsOf(parent.type);
        const QString where = u"%1 %2"_s.arg(className(parent.meta), parent.name);
        if (holds == Holds::Nothing)
            cursor_.fail(u"%1 holds no widgets"_s.arg(where));
        if (holds == Holds::Pages && !child.type->isPage)
            cursor_.fail(u"%1 holds only pages, not a %2"_s.arg(where, className(child.meta)));
    }

    // The one value element of a <property> or <attribute>.
    QVariant readValueOf(const QMetaProperty &property, const QString &owner, const QByteArray &name,
                         QString *picture)
    {
        const Offset at = cursor_.at();
        if (!cursor_.nextChild())
            throw Failure{at, u"property '%1' of %2 has no value"_s.arg(QLatin1StringView(name), owner)};
        const Offset valueAt = cursor_.at();
        QVariant value = readValue(cursor_, property, owner, name, picture);
        for (const Range &range : kRanges) {
            if (range.property != name)
                continue;
            const int number = value.toInt();
            if (number < range.min || number > range.max) {
                throw Failure{valueAt, u"property '%1' of %2 is %3: not %4"_s.arg(
                                           QLatin1StringView(name), owner, QString::number(number),
                                           QString::fromLatin1(range.meaning).arg(range.min).arg(range.max))};
            }
        }
        if (cursor_.nextChild())
            cursor_.fail(
                u"property '%1' of %2 has more than one value"_s.arg(QLatin1StringView(name), owner));
        return value;
    }

    // Returns the property's name.
    QByteArray readProperty(Widget &widget)
    {
        cursor_.allowAttributes({"name"_L1, "stdset"_L1});
        const QByteArray name = cursor_.requiredAttribute("name"_L1).toLatin1();
        const QStringView stdset = cursor_.attribute("stdset"_L1);
        if (!stdset.isNull() && stdset != u"0" && stdset != u"1")
            cursor_.fail(u"stdset is '%1', neither 0 nor 1"_s.arg(stdset));
        const QString owner = className(widget.meta);
        // stdset="0" is only Designer's mark of a property it does not know the class to
        // declare, which is so for every property of our own classes: the class decides.
        const QMetaProperty property = widget.meta->property(widget.meta->indexOfProperty(name.constData()));
        if (!property.isValid())
            cursor_.fail(u"unknown property '%1' of %2"_s.arg(QLatin1StringView(name), owner));
        if (!property.isWritable())
            cursor_.fail(u"property '%1' of %2 cannot be written"_s.arg(QLatin1StringView(name), owner));
        if (name == "objectName")
            cursor_.fail(
                u"the name of %1 %2 is given as its name, not as a property"_s.arg(owner, widget.name));
        for (const Property &given : widget.properties) {
            if (given.name == name)
                cursor_.fail(u"property '%1' of %2 is given twice"_s.arg(QLatin1StringView(name), owner));
        }
        Property taken{name, {}, {}};
        taken.value = readValueOf(property, owner, name, &taken.picture);
        widget.properties.push_back(std::move(taken));
        return name;
    }

    // Designer keeps what a container holds about a child on the child, as attributes.
    void readAttribute(Widget &widget, const Widget *parent)
    {
        cursor_.allowAttributes({"name"_L1});
        const QString name = cursor_.requiredAttribute("name"_L1);
        if (name != "title"_L1)
            cursor_.fail(u"unknown attribute '%1' of %2 %3"_s.arg(name, className(widget.meta), widget.name));
        if (!parent || !inherits(parent->meta, u"QTabWidget"))
            cursor_.fail(u"a title is given to %1, which is no page of a page control"_s.arg(widget.name));
        widget.pageTitle = readText(u"the title of "_s + widget.name);
    }

    // The one <string> of an <attribute> or an item's <property>.
    QString readText(const QString &what)
    {
        const Offset at = cursor_.at();
        if (!cursor_.nextChild())
            throw Failure{at, u"%1 has no value"_s.arg(what)};
        if (cursor_.name() != "string"_L1)
            cursor_.fail(u"%1 is no <string>"_s.arg(what));
        const QString text = readValue(cursor_, QMetaProperty(), QString(), QByteArray()).toString();
        if (cursor_.nextChild())
            cursor_.fail(u"%1 has more than one value"_s.arg(what));
        return text;
    }

    void readItem(Widget &widget)
    {
        cursor_.allowAttributes({});
        if (!inherits(widget.meta, u"QComboBox"))
            cursor_.fail(u"%1 %2 holds no items"_s.arg(className(widget.meta), widget.name));
        const Offset at = cursor_.at();
        std::optional<QString> text;
        while (cursor_.nextChild()) {
            if (cursor_.name() != "property"_L1)
                cursor_.unknownElement();
            cursor_.allowAttributes({"name"_L1});
            if (cursor_.requiredAttribute("name"_L1) != "text"_L1 || text)
                cursor_.fail(u"an item of %1 takes one text and nothing else"_s.arg(widget.name));
            text = readText(u"an item of "_s + widget.name);
        }
        if (!text)
            throw Failure{at, u"an item of %1 has no text"_s.arg(widget.name)};
        widget.items << *text;
    }

    void readCustomWidgets()
    {
        cursor_.allowAttributes({});
        while (cursor_.nextChild()) {
            if (cursor_.name() != "customwidget"_L1)
                cursor_.unknownElement();
            readCustomWidget();
        }
    }

    // Designer needs these declarations to show our classes; the classes themselves must be
    // ones the design can create, and derive from what they claim to extend.
    void readCustomWidget()
    {
        cursor_.allowAttributes({});
        const Offset at = cursor_.at();
        const QMetaObject *meta = nullptr;
        const WidgetClass *known = nullptr;
        QString extends;
        Offset extendsAt = at;
        std::optional<Offset> containerAt;
        while (cursor_.nextChild()) {
            const QString element = cursor_.name();
            if (element == "class"_L1) {
                cursor_.allowAttributes({});
                const QString name = cursor_.text();
                known = findWidgetClass(name);
                meta = known ? known->meta : inherits(form_, name) ? form_ : nullptr;
                if (!meta)
                    cursor_.fail(u"unknown custom widget class '%1'"_s.arg(name));
            } else if (element == "extends"_L1) {
                cursor_.allowAttributes({});
                extendsAt = cursor_.at();
                extends = cursor_.text();
            } else if (element == "header"_L1) {
                cursor_.allowAttributes({"location"_L1});
                cursor_.text();
            } else if (element == "container"_L1) {
                cursor_.allowAttributes({});
                const Offset elementAt = cursor_.at();
                const QString container = cursor_.text();
                if (container != "0"_L1 && container != "1"_L1)
                    cursor_.fail(u"container is '%1', neither 0 nor 1"_s.arg(container));
                if (container == "1"_L1)
                    containerAt = elementAt;
            } else {
                cursor_.unknownElement();
            }
        }
        if (!meta)
            throw Failure{at, u"a custom widget has no class"_s};
        if (!extends.isEmpty() && !inherits(meta, extends))
            throw Failure{extendsAt, u"%1 does not extend %2"_s.arg(className(meta), extends)};
        // Designer lets the user drop widgets into what is declared a container.
        if (containerAt && known && known->holds == Holds::Nothing)
            throw Failure{*containerAt,
                          u"%1 is declared a container, but holds no widgets"_s.arg(className(meta))};
    }

    // The form's own signals and slots, which Designer lists to offer them for connections.
    void readFormMethods()
    {
        cursor_.allowAttributes({});
        while (cursor_.nextChild()) {
            const QString element = cursor_.name();
            if (element != "slot"_L1 && element != "signal"_L1)
                cursor_.unknownElement();
            cursor_.allowAttributes({});
            const QString method = cursor_.text();
            const QByteArray signature = QMetaObject::normalizedSignature(method.toLatin1().constData());
            const int index = element == "slot"_L1 ? form_->indexOfSlot(signature.constData())
                                                   : form_->indexOfSignal(signature.constData());
            if (index < 0)
                cursor_.fail(u"%1 has no %2 %3"_s.arg(className(form_), element, method));
        }
    }

    void readTabStops()
    {
        cursor_.allowAttributes({});
        while (cursor_.nextChild()) {
            if (cursor_.name() != "tabstop"_L1)
                cursor_.unknownElement();
            cursor_.allowAttributes({});
            const Offset at = cursor_.at();
            tabStops_.push_back({cursor_.text(), at});
        }
    }

    void readConnections()
    {
        cursor_.allowAttributes({});
        while (cursor_.nextChild()) {
            if (cursor_.name() != "connection"_L1)
                cursor_.unknownElement();
            readConnection();
        }
    }

    void readConnection()
    {
        cursor_.allowAttributes({});
        const Offset at = cursor_.at();
        PendingConnection connection;
        const std::array parts{
            std::pair{"sender"_L1, &connection.sender}, std::pair{"signal"_L1, &connection.signal},
            std::pair{"receiver"_L1, &connection.receiver}, std::pair{"slot"_L1, &connection.slot}};
        while (cursor_.nextChild()) {
            const auto part = std::find_if(parts.begin(), parts.end(),
                                           [&](const auto &p) { return p.first == cursor_.name(); });
            if (part != parts.end()) {
                cursor_.allowAttributes({});
                if (part->second->at >= 0)
                    cursor_.fail(u"a connection has one <%1>"_s.arg(part->first));
                part->second->at = cursor_.at();
                part->second->name = cursor_.text();
            } else if (cursor_.name() == "hints"_L1) {
                readHints();
            } else {
                cursor_.unknownElement();
            }
        }
        for (const auto &[element, part] : parts) {
            if (part->at < 0)
                throw Failure{at, u"a connection has no <%1>"_s.arg(element)};
        }
        connections_.push_back(connection);
    }

    // Where Designer draws a connection's ends on the form: nothing to the program.
    void readHints()
    {
        cursor_.allowAttributes({});
        while (cursor_.nextChild()) {
            if (cursor_.name() != "hint"_L1)
                cursor_.unknownElement();
            cursor_.allowAttributes({"type"_L1});
            while (cursor_.nextChild()) {
                if (cursor_.name() != "x"_L1 && cursor_.name() != "y"_L1)
                    cursor_.unknownElement();
                cursor_.allowAttributes({});
                cursor_.text();
            }
        }
    }

    const QMetaObject *object(const NameAt &name, const QString &role) const
    {
        const QMetaObject *meta = objects_.value(name.name);
        if (!meta)
            throw Failure{name.at, u"%1 '%2' is no object of the design"_s.arg(role, name.name)};
        return meta;
    }

    void resolveTabStops()
    {
        for (const NameAt &tabStop : tabStops_) {
            object(tabStop, u"tab stop"_s);
            design_.tabStops << tabStop.name;
        }
    }

    void resolveConnections()
    {
        for (const PendingConnection &c : connections_) {
            const QMetaObject *sender = object(c.sender, u"sender"_s);
            const QMetaObject *receiver = object(c.receiver, u"receiver"_s);
            const QByteArray signalName =
                QMetaObject::normalizedSignature(c.signal.name.toLatin1().constData());
            const QByteArray slotName = QMetaObject::normalizedSignature(c.slot.name.toLatin1().constData());
            const QMetaMethod signal = sender->method(sender->indexOfSignal(signalName.constData()));
            if (!signal.isValid()) {
                throw Failure{c.signal.at, u"%1 %2 has no signal %3"_s.arg(className(sender), c.sender.name,
                                                                           c.signal.name)};
            }
            const QMetaMethod slot = receiver->method(receiver->indexOfSlot(slotName.constData()));
            if (!slot.isValid())
                throw Failure{c.slot.at, u"%1 %2 has no slot %3"_s.arg(className(receiver), c.receiver.name,
                                                                       c.slot.name)};
            if (!QMetaObject::checkConnectArgs(signal, slot))
                throw Failure{c.slot.at, u"slot %1 does not fit signal %2"_s.arg(c.slot.name, c.signal.name)};
            design_.connections.push_back({c.sender.name, signal, c.receiver.name, slot});
        }
    }

    XmlCursor cursor_;
    const QMetaObject *form_;
    Design design_;
    QHash<QString, const QMetaObject *> objects_;
    std::vector<NameAt> tabStops_;
    std::vector<PendingConnection> connections_;
};

} // namespace

namespace
{

// The whole content of the device. readAll() takes a failed read for the end of the file
// and would hand on the part before it as the design.
QByteArray readWhole(QIODevice *device)
{
    QByteArray content;
    for (;;) {
        char chunk[16384];
        const qint64 got = device->read(chunk, sizeof chunk);
        if (got > 0) {
            content.append(chunk, static_cast<qsizetype>(got));
            continue;
        }
        if (got == 0)
            return content;
        // Where reading stopped, counted in the bytes that came.
        const qsizetype lineStart = content.lastIndexOf('\n') + 1;
        const Position at{content.count('\n') + 1, QString::fromUtf8(content.sliced(lineStart)).size() + 1};
        throw Error{at, u"cannot read the design: %1"_s.arg(device->errorString())};
    }
}

} // namespace

Design read(QIODevice *device, const QMetaObject *form)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(readWhole(device));
    if (decode.hasError())
        throw Error{{1, 1}, u"the design is not valid UTF-8"_s};
    Reader reader(text, form);
    try {
        return reader.read();
    } catch (const Failure &failure) {
        throw Error{reader.locate(failure.at), failure.message};
    }
}

} // namespace design
