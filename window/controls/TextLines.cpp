#include "TextLines.h"

#include <QFontMetrics>

namespace skintext
{

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

namespace
{

int widthWithoutTrailingBlanks(const QFontMetrics &metrics, const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return metrics.horizontalAdvance(text.first(end));
}

} // namespace

QStringList wrapWords(const QFontMetrics &metrics, const QString &line, int width)
{
    QStringList pieces;
    QString current;
    qsizetype i = 0;
    while (i < line.size()) {
        qsizetype wordStart = i;
        while (wordStart < line.size() && line.at(wordStart) == u' ')
            ++wordStart;
        qsizetype wordEnd = wordStart;
        while (wordEnd < line.size() && line.at(wordEnd) != u' ')
            ++wordEnd;
        const QString candidate = current + line.mid(i, wordEnd - i);
        if (!current.isEmpty() && wordEnd > wordStart &&
            widthWithoutTrailingBlanks(metrics, candidate) > width) {
            pieces << current;
            current = line.mid(wordStart, wordEnd - wordStart);
        } else {
            current = candidate;
        }
        i = wordEnd;
    }
    pieces << current;
    return pieces;
}

} // namespace skintext
