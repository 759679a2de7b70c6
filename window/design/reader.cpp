/*
 * Turns the XML of a Qt Designer file into a Draft and hands that to `check`, which makes the
 * Design. The free function `read` loads and decodes the bytes, then lets a Reader walk the
 * elements by recursive descent on one shared cursor, adding what it keeps to one shared draft. A
 * method is called with the cursor on its element, checks the attributes first, and then goes
 * through the children until `nextChild` returns false, so that its caller's loop can go on with
 * the next sibling. Trouble on the way is thrown as a Failure holding an offset, which `read`
 * turns into an Error with a line and a column.
 */
#include "reader.h"

#include "check.h"
#include "values.h"
#include "widget_classes.h"
#include "xml_cursor.h"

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

class Reader
{
public:
    Reader(const QString &text, const QMetaObject *form) : cursor_(text), form_(form) {}

    // Needed after a failure too: `read` calls this from its catch block, so the Reader has to
    // outlive the try block.
    Position locate(Offset at) const { return cursor_.locate(at); }

    // Good for one call per Reader, since the cursor is used up and the draft is moved out at the
    // end.
    Draft read()
    {
        if (!cursor_.nextChild() || cursor_.name() != "ui"_L1)
            throw Failure{cursor_.at(), u"not a Qt Designer file: the document is not a <ui>"_s};
        readUi();
        // A further element after </ui> is refused rather than ignored.
        if (cursor_.nextChild())
            cursor_.unknownElement();
        return std::move(draft_);
    }

private:
    // The sections may come in any order, because names in tab stops and connections are stored
    // here as text and not compared with the widgets. A repeated section such as a second
    // <tabstops> adds to the first; a second root widget is refused.
    void readUi()
    {
        cursor_.allowAttributes({"version"_L1});
        // Kept now because the loop moves the cursor on, and a missing root is reported at <ui>
        // itself.
        const Offset at = cursor_.at();
        bool hasRoot = false;
        while (cursor_.nextChild()) {
            const QString element = cursor_.name();
            if (element == "class"_L1) {
                cursor_.allowAttributes({});
                // The class name is read past and dropped: the form's class comes from the
                // caller's meta-object.
                cursor_.text();
            } else if (element == "widget"_L1) {
                if (hasRoot)
                    cursor_.fail(u"a design has one root widget"_s);
                hasRoot = true;
                draft_.root = readWidget(0);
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

    // Reads one widget and, by calling itself, those inside it. The root has depth 0 and its
    // children depth 1, so a widget at depth kMaxDepth is still taken and one a level deeper is
    // refused. Properties, items and children are appended as they come, which keeps the file's
    // order.
    DraftWidget readWidget(int depth)
    {
        // native="true" is how Designer marks a class it takes for a plain QWidget.
        cursor_.allowAttributes({"class"_L1, "name"_L1, "native"_L1});
        // The file's nesting, not a rule of the design: reading deeper would only spend the stack.
        if (depth > kMaxDepth)
            cursor_.fail(u"widgets nested more than %1 deep"_s.arg(kMaxDepth));
        DraftWidget widget;
        widget.at = cursor_.at();
        widget.className = cursor_.requiredAttribute("class"_L1);
        widget.name = cursor_.requiredAttribute("name"_L1);
        while (cursor_.nextChild()) {
            const QString element = cursor_.name();
            if (element == "property"_L1) {
                readProperty(widget);
            } else if (element == "attribute"_L1) {
                readAttribute(widget);
            } else if (element == "item"_L1) {
                readItem(widget);
            } else if (element == "widget"_L1) {
                widget.children.push_back(readWidget(depth + 1));
            } else {
                cursor_.unknownElement();
            }
        }
        return widget;
    }

    // Takes exactly one value: the first `nextChild` must find an element, `readValue` reads it,
    // and the second must find none. A missing value is reported at the <property>, a surplus one
    // where it stands.
    void readProperty(DraftWidget &widget)
    {
        cursor_.allowAttributes({"name"_L1, "stdset"_L1});
        DraftProperty property;
        property.at = cursor_.at();
        property.name = cursor_.requiredAttribute("name"_L1).toLatin1();
        // The value of stdset is checked but not stored; a null view counts as an absent attribute
        // and passes.
        const QStringView stdset = cursor_.attribute("stdset"_L1);
        if (!stdset.isNull() && stdset != u"0" && stdset != u"1")
            cursor_.fail(u"stdset is '%1', neither 0 nor 1"_s.arg(stdset));
        // A view into property.name, not a copy: it may be used for the messages below, but no
        // longer once the property is moved into the widget's list.
        const QLatin1StringView name(property.name);
        if (!cursor_.nextChild())
            throw Failure{property.at, u"property '%1' of %2 has no value"_s.arg(name, widget.className)};
        readValue(cursor_, property.name, property);
        if (cursor_.nextChild())
            cursor_.fail(u"property '%1' of %2 has more than one value"_s.arg(name, widget.className));
        widget.properties.push_back(std::move(property));
    }

    // Designer keeps what a container holds about a child on the child, as attributes.
    void readAttribute(DraftWidget &widget)
    {
        cursor_.allowAttributes({"name"_L1});
        // Taken before `readText` moves the cursor, so that titleAt points to the <attribute> and
        // not to the <string> inside it. A second title would replace the first together with its
        // place.
        const Offset at = cursor_.at();
        const QString name = cursor_.requiredAttribute("name"_L1);
        if (name != "title"_L1)
            cursor_.fail(u"unknown attribute '%1' of %2 %3"_s.arg(name, widget.className, widget.name));
        widget.pageTitle = readText(u"the title of "_s + widget.name);
        widget.titleAt = at;
    }

    // The one <string> of an <attribute> or an item's <property>.
    QString readText(const QString &what)
    {
        // The cursor must still be on the enclosing element here, its attributes already checked
        // by the caller. A missing <string> is reported at this place.
        const Offset at = cursor_.at();
        if (!cursor_.nextChild())
            throw Failure{at, u"%1 has no value"_s.arg(what)};
        if (cursor_.name() != "string"_L1)
            cursor_.fail(u"%1 is no <string>"_s.arg(what));
        const QString text = readString(cursor_);
        if (cursor_.nextChild())
            cursor_.fail(u"%1 has more than one value"_s.arg(what));
        return text;
    }

    void readItem(DraftWidget &widget)
    {
        cursor_.allowAttributes({});
        const Offset at = cursor_.at();
        // An item is appended only at the end of this method, so the list is still empty while the
        // first one is read, and later items leave itemsAt alone.
        if (widget.items.isEmpty())
            widget.itemsAt = at;
        // Optional so that an empty text differs from none: an empty <string> gives an entry with
        // no characters, while an <item> without a text property is refused below.
        std::optional<QString> text;
        while (cursor_.nextChild()) {
            if (cursor_.name() != "property"_L1)
                cursor_.unknownElement();
            cursor_.allowAttributes({"name"_L1});
            // The second half of the condition catches a repeated text: after the first one `text`
            // is set, so another property fails even if it is named "text" as well.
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
        // Checks a declaration and stores nothing of it in the draft. The child elements may come
        // in any order, so whatever compares two of them waits until the loop is done, with the
        // places kept for the messages.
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
                // Classes the design can create come first. Failing that, a name that the form's
                // class inherits is accepted with the form's own meta-object; `known` then stays
                // null, which also skips the container check below.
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
        // A declaration without <extends>, or with an empty one, makes no claim to check.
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
        // Checks the listed methods against the form's meta-object and keeps none of them. The
        // index functions also find inherited methods and return -1 for an unknown one.
        cursor_.allowAttributes({});
        while (cursor_.nextChild()) {
            const QString element = cursor_.name();
            if (element != "slot"_L1 && element != "signal"_L1)
                cursor_.unknownElement();
            cursor_.allowAttributes({});
            const QString method = cursor_.text();
            // Qt looks methods up by normalized signature, so the file's spelling has to be
            // brought to that form first: "setText( const QString & )" becomes "setText(QString)".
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
            // Taken before the text is read: inside the braces below, `text` runs first and may
            // move the cursor.
            const Offset at = cursor_.at();
            draft_.tabStops.push_back({cursor_.text(), at});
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

    // Fills the four parts in whatever order they come, through a table that pairs each element
    // name with its member of the local connection. The pointers in the table are valid only
    // during this call.
    void readConnection()
    {
        cursor_.allowAttributes({});
        const Offset at = cursor_.at();
        DraftConnection connection;
        const std::array parts{
            std::pair{"sender"_L1, &connection.sender}, std::pair{"signal"_L1, &connection.signal},
            std::pair{"receiver"_L1, &connection.receiver}, std::pair{"slot"_L1, &connection.slot}};
        while (cursor_.nextChild()) {
            const auto part = std::find_if(parts.begin(), parts.end(),
                                           [&](const auto &p) { return p.first == cursor_.name(); });
            if (part != parts.end()) {
                cursor_.allowAttributes({});
                // The place doubles as the mark that a part was given: it starts as kNowhere (-1)
                // and becomes an index into the text, 0 or more. An empty name therefore still
                // counts as given here.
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
        // Goes by the table's order, so with both signal and slot missing the message names the
        // signal. The place is that of the <connection>, since a missing part has none.
        for (const auto &[element, part] : parts) {
            if (part->at < 0)
                throw Failure{at, u"a connection has no <%1>"_s.arg(element)};
        }
        draft_.connections.push_back(connection);
    }

    // Where Designer draws a connection's ends on the form: nothing to the program.
    void readHints()
    {
        // The structure is checked, but the coordinates are read past without testing that they
        // are numbers.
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

    XmlCursor cursor_;
    const QMetaObject *form_;
    // Grows while the elements are read; `read` moves it out once the document has ended.
    Draft draft_;
};

} // namespace

namespace
{

// The whole content of the device. readAll() takes a failed read for the end of the file
// and would hand on the part before it as the design.
QByteArray readWhole(QIODevice *device)
{
    // Reads in chunks until `read` returns 0 for the end; a negative result is an error and
    // throws, so a partial content is never returned.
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

// Errors from loading and decoding are thrown outside the try block with their position already
// set; only a Failure from the Reader or from `check` needs locating. The caller's draft is
// written after `check` has accepted the design, so a refused one leaves it untouched.
Design read(QIODevice *device, const QMetaObject *form, Draft *draft)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    // The decoder does its work when the result becomes a QString, so hasError() means something
    // only after this line.
    const QString text = decode(readWhole(device));
    if (decode.hasError())
        throw Error{{1, 1}, u"the design is not valid UTF-8"_s};
    // Declared outside the try block because the handler needs it. Offsets in a Failure from
    // `check` come from the draft this Reader made, so it can locate those as well.
    Reader reader(text, form);
    try {
        Draft read = reader.read();
        Design design = check(read, form);
        if (draft)
            *draft = std::move(read);
        return design;
    } catch (const Failure &failure) {
        throw Error{reader.locate(failure.at), failure.message};
    }
}

} // namespace design
