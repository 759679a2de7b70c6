#include "marks.h"
#include "plank_lettering.h"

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
    const double side = image.width();
    paintPlankWord(image, 1.0, u"KA",
                   {QRectF(side * 0.02, side * 0.04, side * 0.93, side * 0.86), 1.5, Qt::AlignCenter});
}
