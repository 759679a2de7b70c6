#pragma once

#include "design_error.h"

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <initializer_list>

namespace design
{

// Walks the elements of a design's text one level at a time and knows where each
// element starts, which QXmlStreamReader alone does not tell: it reports where it has
// read to, sometimes a character into the next token. Anything besides elements,
// whitespace and comments where elements belong is a failure.
class XmlCursor
{
public:
    explicit XmlCursor(const QString &text);

    // Steps to the next child element of the current one; false at the current one's end.
    // Text between the children is a failure, unless `text` is given to collect it.
    bool nextChild(QString *text = nullptr);
    // The current element's whole text, which must hold no element of its own.
    QString text();

    // The innermost element not yet ended, and where the latest element started.
    const QString &name() const { return open_.last(); }
    Offset at() const { return elementStart_; }

    // Attributes can only be asked for before the element's children are stepped through.
    // The named attribute of the current element, or a null view when it has none.
    QStringView attribute(QLatin1StringView attribute) const;
    QString requiredAttribute(QLatin1StringView attribute) const;
    // Every attribute of the current element must be one of these.
    void allowAttributes(std::initializer_list<QLatin1StringView> allowed) const;

    // The line and column of a place in the text.
    Position locate(Offset at) const;

    [[noreturn]] void fail(const QString &message) const;
    // The latest element is not one that its parent may hold.
    [[noreturn]] void unknownElement() const;

private:
    QXmlStreamReader::TokenType next();
    Offset firstVisible(Offset from) const;

    const QString &text_;
    QXmlStreamReader xml_;
    QStringList open_;
    Offset tokenStart_ = 0;
    Offset elementStart_ = 0;
};

} // namespace design
