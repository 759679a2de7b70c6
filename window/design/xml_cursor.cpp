/*
 * Steps a stream reader through the text while keeping a stack of open element names and the
 * offset of the latest start tag. nextChild() pushes a name at a start tag and pops it at the end
 * tag, so a child has to be read to its end before its parent's next child is asked for. Problems
 * are thrown as a Failure carrying an offset into the text, which locate() can turn into a line
 * and column. The text is held by reference and must outlive the cursor.
 */
#include "xml_cursor.h"

#include <algorithm>

namespace design
{
namespace
{

using namespace Qt::StringLiterals;

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

XmlCursor::XmlCursor(const QString &text) : text_(text), xml_(text) {}

QXmlStreamReader::TokenType XmlCursor::next()
{
    // A token other than text starts where the previous one ended; text may have been
    // read a character into the next tag, but text is only looked at when it is not
    // whitespace, and then from its first character that is not.
    tokenStart_ = xml_.characterOffset();
    const QXmlStreamReader::TokenType token = xml_.readNext();
    // Malformed XML and a text that breaks off early both arrive as Invalid, so callers never see
    // that token.
    if (token == QXmlStreamReader::Invalid)
        throw Failure{xml_.characterOffset(), xml_.errorString()};
    return token;
}

Offset XmlCursor::firstVisible(Offset from) const
{
    while (from < text_.size() && isXmlSpace(text_.at(from)))
        ++from;
    return from;
}

Position XmlCursor::locate(Offset at) const
{
    const QStringView before = QStringView(text_).first(std::clamp<Offset>(at, 0, text_.size()));
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return {before.count(u'\n') + 1, before.size() - lineStart + 1};
}

bool XmlCursor::nextChild(QString *text)
{
    // Before the root element nothing is open, and name() must not be called on an empty stack.
    const QString parent = open_.isEmpty() ? QStringLiteral("document") : name();
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            // A start tag ends right after its '>', and none of it but its first character is a '<'.
            elementStart_ = text_.lastIndexOf(u'<', xml_.characterOffset() - 1);
            open_.append(xml_.name().toString());
            return true;
        // From here name() is the parent's again, while elementStart_ still points at the element
        // that started last.
        case QXmlStreamReader::EndElement: open_.removeLast(); return false;
        case QXmlStreamReader::EndDocument: return false;
        case QXmlStreamReader::Characters:
            // Appended, not assigned: a comment splits the text into several tokens, so
            // "ab<!--x-->cd" is collected as "abcd".
            if (text)
                text->append(xml_.text());
            else if (!xml_.isWhitespace())
                throw Failure{firstVisible(tokenStart_),
                              QStringLiteral("unexpected text in <%1>").arg(parent)};
            break;
        case QXmlStreamReader::StartDocument:
            // The text was decoded as UTF-8 before it got here, whatever the file declares.
            if (!xml_.documentEncoding().isEmpty() &&
                xml_.documentEncoding().compare("UTF-8"_L1, Qt::CaseInsensitive))
                throw Failure{
                    0, QStringLiteral("the design is in %1, not in UTF-8").arg(xml_.documentEncoding())};
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction: break;
        // A document type declaration or an unresolved entity reference ends up here.
        default:
            throw Failure{firstVisible(tokenStart_),
                          QStringLiteral("unexpected %1 in <%2>").arg(xml_.tokenString(), parent)};
        }
    }
}

QString XmlCursor::text()
{
    // Copied before stepping, because once nextChild() returns true, name() is the unexpected
    // child's. When it returns false the end tag has been consumed, and the element must not be
    // stepped through again.
    const QString parent = name();
    QString text;
    if (nextChild(&text)) {
        throw Failure{elementStart_, QStringLiteral("unexpected element <%1> in <%2>").arg(name(), parent)};
    }
    return text;
}

QStringView XmlCursor::attribute(QLatin1StringView attribute) const
{
    const QXmlStreamAttributes attributes = xml_.attributes();
    for (const QXmlStreamAttribute &candidate : attributes) {
        // The qualified name includes a namespace prefix, so "x:name" does not match "name".
        if (candidate.qualifiedName() == attribute)
            return candidate.value();
    }
    return {};
}

QString XmlCursor::requiredAttribute(QLatin1StringView attribute) const
{
    const QStringView value = this->attribute(attribute);
    if (value.isNull())
        fail(QStringLiteral("<%1> has no attribute '%2'").arg(name(), attribute));
    return value.toString();
}

void XmlCursor::allowAttributes(std::initializer_list<QLatin1StringView> allowed) const
{
    const QXmlStreamAttributes attributes = xml_.attributes();
    for (const QXmlStreamAttribute &attribute : attributes) {
        // The first attribute outside the list ends the check, so one failure names one attribute.
        if (std::find(allowed.begin(), allowed.end(), attribute.qualifiedName()) == allowed.end()) {
            fail(QStringLiteral("unknown attribute '%1' of <%2>")
                     .arg(attribute.qualifiedName().toString(), name()));
        }
    }
}

void XmlCursor::fail(const QString &message) const
{
    throw Failure{elementStart_, message};
}

void XmlCursor::unknownElement() const
{
    // The unknown element is itself on top of the stack, so its parent is the entry below; a root
    // element has none.
    const QString parent = open_.size() > 1 ? open_.at(open_.size() - 2) : QStringLiteral("document");
    fail(QStringLiteral("unknown element <%1> in <%2>").arg(name(), parent));
}

} // namespace design
