#include "check.h"

#include "values.h"
#include "widget_classes.h"

#include "controls/DesignFont.h"

#include <QFont>
#include <QHash>
#include <QMetaEnum>

#include <algorithm>
#include <array>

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

[[noreturn]] void fail(Offset at, const QString &message)
{
    throw Failure{at, message};
}

QLatin1StringView elementOf(ValueKind kind)
{
    const auto found = std::find_if(kValueElements.begin(), kValueElements.end(),
                                    [kind](const ValueElement &e) { return e.kind == kind; });
    return found != kValueElements.end() ? found->element : QLatin1StringView("?");
}

bool takes(const QMetaProperty &property, ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text: return property.metaType().id() == QMetaType::QString;
    case ValueKind::Number: return property.metaType().id() == QMetaType::Int;
    case ValueKind::Switch: return property.metaType().id() == QMetaType::Bool;
    case ValueKind::Rect: return property.metaType().id() == QMetaType::QRect;
    case ValueKind::Font: return property.metaType().id() == QMetaType::QFont;
    case ValueKind::Picture: return property.metaType().id() == QMetaType::QIcon;
    case ValueKind::OneOf: return property.isEnumType() && !property.isFlagType();
    case ValueKind::SetOf: return property.isFlagType();
    }
    return false;
}

// Names of one value of an enumeration, or of a set of them joined by '|'.
int namedValue(const QMetaProperty &property, ValueKind kind, const QString &names, Offset at)
{
    const QMetaEnum type = property.enumerator();
    const QByteArray keys = names.toLatin1();
    bool ok = false;
    const bool set = kind == ValueKind::SetOf;
    const int value = set ? type.keysToValue(keys.constData(), &ok) : type.keyToValue(keys.constData(), &ok);
    if (!ok) {
        fail(at, u"'%1' is not a %2 of %3::%4"_s.arg(names, set ? u"set"_s : u"value"_s,
                                                     QLatin1StringView(type.scope()),
                                                     QLatin1StringView(type.name())));
    }
    return value;
}

// Only what is given is set, so that the rest is still inherited from the parent.
QFont font(const FontParts &parts, Offset at)
{
    QFont font;
    if (parts.family)
        font.setFamily(*parts.family);
    if (parts.pointSize) {
        if (*parts.pointSize <= 0)
            fail(at, u"a font of %1 points"_s.arg(*parts.pointSize));
        font.setPointSize(*parts.pointSize);
    }
    if (parts.bold)
        font.setBold(*parts.bold);
    if (parts.italic)
        font.setItalic(*parts.italic);
    if (parts.underline)
        font.setUnderline(*parts.underline);
    if (parts.strikeOut)
        font.setStrikeOut(*parts.strikeOut);
    return font;
}

class Checker
{
public:
    explicit Checker(const QMetaObject *form) : form_(form) {}

    Design check(const Draft &draft)
    {
        Design design;
        design.root = checkWidget(draft.root, nullptr);
        for (const NameAt &tabStop : draft.tabStops) {
            object(tabStop, u"tab stop"_s);
            design.tabStops << tabStop.name;
        }
        for (const DraftConnection &c : draft.connections)
            design.connections.push_back(checkConnection(c));
        return design;
    }

private:
    // `parent` is null for the root, which is the form itself rather than a new widget.
    Widget checkWidget(const DraftWidget &draft, const Widget *parent)
    {
        Widget widget;
        if (!parent) {
            if (!inherits(form_, draft.className)) {
                fail(draft.at, u"the root widget's class '%1' is not the form's class %2"_s.arg(
                                   draft.className, className(form_)));
            }
            widget.meta = form_;
        } else {
            widget.type = findWidgetClass(draft.className);
            if (!widget.type)
                fail(draft.at, u"unknown widget class '%1'"_s.arg(draft.className));
            widget.meta = widget.type->meta;
            checkPlace(*parent, widget, draft.at);
        }
        widget.name = draft.name;
        if (widget.name.isEmpty())
            fail(draft.at, u"a widget of class %1 has no name"_s.arg(draft.className));
        if (objects_.contains(widget.name))
            fail(draft.at, u"duplicate object name '%1'"_s.arg(widget.name));
        objects_.insert(widget.name, widget.meta);

        if (draft.pageTitle) {
            if (!parent || !inherits(parent->meta, u"QTabWidget"))
                fail(draft.titleAt,
                     u"a title is given to %1, which is no page of a page control"_s.arg(widget.name));
            widget.pageTitle = *draft.pageTitle;
        }
        if (!draft.items.isEmpty() && !inherits(widget.meta, u"QComboBox"))
            fail(draft.itemsAt, u"%1 %2 holds no items"_s.arg(className(widget.meta), widget.name));
        widget.items = draft.items;

        const DraftProperty *bold = nullptr;
        bool hasHeight = false;
        for (const DraftProperty &property : draft.properties) {
            widget.properties.push_back(checkProperty(widget, property));
            if (property.name == "fontBold")
                bold = &property;
            hasHeight = hasHeight || property.name == "fontHeight";
        }
        // The weight belongs to a font of the control's own, which only a height makes.
        if (bold && !hasHeight)
            fail(bold->at,
                 u"fontBold of %1 %2 without a fontHeight"_s.arg(className(widget.meta), widget.name));

        for (const DraftWidget &child : draft.children)
            widget.children.push_back(checkWidget(child, &widget));
        return widget;
    }

    // Only what holds widgets holds them, and a page control holds only pages.
    static void checkPlace(const Widget &parent, const Widget &child, Offset at)
    {
        const Holds holds = holdsOf(parent.type);
        const auto where = [&parent] { return u"%1 %2"_s.arg(className(parent.meta), parent.name); };
        if (holds == Holds::Nothing)
            fail(at, u"%1 holds no widgets"_s.arg(where()));
        if (holds == Holds::Pages && !child.type->isPage)
            fail(at, u"%1 holds only pages, not a %2"_s.arg(where(), className(child.meta)));
    }

    static Property checkProperty(const Widget &widget, const DraftProperty &draft)
    {
        // Messages are made only for a fault: the program checks its whole design as it starts.
        const auto owner = [&widget] { return className(widget.meta); };
        const QLatin1StringView name(draft.name);
        // Designer marks with stdset="0" every property of our own classes, which it does
        // not know them to declare: the class decides.
        const QMetaProperty property =
            widget.meta->property(widget.meta->indexOfProperty(draft.name.constData()));
        if (!property.isValid())
            fail(draft.at, u"unknown property '%1' of %2"_s.arg(name, owner()));
        if (!property.isWritable())
            fail(draft.at, u"property '%1' of %2 cannot be written"_s.arg(name, owner()));
        if (draft.name == "objectName")
            fail(draft.at,
                 u"the name of %1 %2 is given as its name, not as a property"_s.arg(owner(), widget.name));
        for (const Property &given : widget.properties) {
            if (given.name == draft.name)
                fail(draft.at, u"property '%1' of %2 is given twice"_s.arg(name, owner()));
        }

        const auto takesNo = [&] {
            return u"property '%1' of %2 takes no <%3>"_s.arg(name, owner(), elementOf(draft.kind));
        };
        if (!takes(property, draft.kind))
            fail(draft.valueAt, takesNo());
        QVariant value = std::visit(
            [&](const auto &given) -> QVariant {
                using Given = std::decay_t<decltype(given)>;
                if constexpr (std::is_same_v<Given, FontParts>) {
                    return font(given, draft.valueAt);
                } else if constexpr (std::is_same_v<Given, QString>) {
                    if (draft.kind == ValueKind::OneOf || draft.kind == ValueKind::SetOf)
                        return namedValue(property, draft.kind, given, draft.valueAt);
                    if (draft.kind == ValueKind::Picture) {
                        QString error;
                        const QIcon icon = readPicture(given, &error);
                        if (icon.isNull())
                            fail(draft.valueAt, error);
                        return icon;
                    }
                    return given;
                } else {
                    return given;
                }
            },
            draft.value);
        if (!value.convert(property.metaType()))
            fail(draft.valueAt, takesNo());
        for (const Range &range : kRanges) {
            if (range.property != draft.name)
                continue;
            const int number = value.toInt();
            if (number < range.min || number > range.max) {
                fail(draft.valueAt, u"property '%1' of %2 is %3: not %4"_s.arg(
                                        name, owner(), QString::number(number),
                                        QString::fromLatin1(range.meaning).arg(range.min).arg(range.max)));
            }
        }
        return {draft.name, value};
    }

    Connection checkConnection(const DraftConnection &c)
    {
        const QMetaObject *sender = object(c.sender, u"sender"_s);
        const QMetaObject *receiver = object(c.receiver, u"receiver"_s);
        const QByteArray signalName = QMetaObject::normalizedSignature(c.signal.name.toLatin1().constData());
        const QByteArray slotName = QMetaObject::normalizedSignature(c.slot.name.toLatin1().constData());
        const QMetaMethod signal = sender->method(sender->indexOfSignal(signalName.constData()));
        if (!signal.isValid()) {
            fail(c.signal.at,
                 u"%1 %2 has no signal %3"_s.arg(className(sender), c.sender.name, c.signal.name));
        }
        const QMetaMethod slot = receiver->method(receiver->indexOfSlot(slotName.constData()));
        if (!slot.isValid())
            fail(c.slot.at, u"%1 %2 has no slot %3"_s.arg(className(receiver), c.receiver.name, c.slot.name));
        if (!QMetaObject::checkConnectArgs(signal, slot))
            fail(c.slot.at, u"slot %1 does not fit signal %2"_s.arg(c.slot.name, c.signal.name));
        return {c.sender.name, signal, c.receiver.name, slot};
    }

    const QMetaObject *object(const NameAt &name, const QString &role) const
    {
        const QMetaObject *meta = objects_.value(name.name);
        if (!meta)
            fail(name.at, u"%1 '%2' is no object of the design"_s.arg(role, name.name));
        return meta;
    }

    const QMetaObject *form_;
    QHash<QString, const QMetaObject *> objects_;
};

} // namespace

Design check(const Draft &draft, const QMetaObject *form)
{
    return Checker(form).check(draft);
}

} // namespace design
