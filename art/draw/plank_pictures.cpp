#include "marks.h"
#include "plank_lettering.h"

#include <algorithm>

// Every picture in the maker's lettering is the one plank drawing with its own word and box.

void paintMakerWordmark(QImage &image, qreal scale)
{
    paintPlankWord(image, scale, u"KAVORIN", {QRectF(0.5, 1.0, 137.0, 26.0), 1.0, Qt::AlignCenter});
}

void paintMinBadge(QImage &image, qreal scale)
{
    paintPlankWord(image, scale, u"MIN", {QRectF(3.0, 3.0, 113.0, 72.0), 1.35, Qt::AlignCenter});
}

void paintMaxBadge(QImage &image, qreal scale)
{
    // Edge to edge: the badge is meant to touch both sides of its picture.
    paintPlankWord(image, scale, u"MAX", {QRectF(0.0, 5.0, 120.0, 68.0), 1.35, Qt::AlignCenter});
}

void paintProBadge(QImage &image, qreal scale)
{
    // Its control shows only columns 0-109 and, as it hangs above the page, rows 8-59.
    paintPlankWord(image, scale, u"PRO", {QRectF(3.0, 10.0, 102.0, 45.0), 1.2, Qt::AlignCenter});
}

void paintMakerBanner(QImage &image, qreal scale)
{
    paintPlankWord(image, scale, u"KAVORIN", {QRectF(4.0, 3.0, 306.0, 68.0), 1.1, Qt::AlignCenter});
}

void paintProgramIcon(QImage &image)
{
    // Clear ground all round, outline and shadow included, so that every size keeps
    // its corners transparent.
    const double side = image.width();
    const double margin = std::max(1.6, side * 0.04);
    paintPlankWord(image, 1.0, u"KA",
                   {QRectF(margin, margin, side - 2.0 * margin, side * 0.86 - margin), 1.5, Qt::AlignCenter,
                    side > 32.0});
}
