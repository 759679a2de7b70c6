#include "text_outline.h"

#include <QFont>
#include <QFontInfo>
#include <QTransform>

#include <cstdio>
#include <cstdlib>

QPainterPath textOutline(const QString &text, const QString &family, double pixelSize, bool bold, bool italic)
{
    // Outlines are taken at a fixed whole pixel size and scaled: a fractional size would
    // go through points and so depend on the screen's dots per inch.
    constexpr int kDrawnSize = 100;
    QFont font(family);
    font.setPixelSize(kDrawnSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferOutline));
    if (QFontInfo(font).family() != family) {
        std::fprintf(stderr, "art: the face \"%s\" is missing; install fonts-liberation\n",
                     qPrintable(family));
        std::exit(2);
    }
    QPainterPath path;
    path.addText(0.0, 0.0, font, text);
    return QTransform::fromScale(pixelSize / kDrawnSize, pixelSize / kDrawnSize).map(path);
}

QPainterPath centredOn(const QPainterPath &path, double centre, double baseline)
{
    const QRectF box = path.boundingRect();
    return path.translated(centre - box.center().x(), baseline);
}
