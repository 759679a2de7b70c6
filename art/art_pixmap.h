#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// A PNG file, read as PNG outright: left to guess, Qt loads and asks every image plug-in
// first. A null image, and the reason in `error` if given, when it cannot be read. The
// program's own pictures of normal density (":/art/NAME.png") come already decoded by
// the build where it could, premultiplied: the same pixels, without the work.
QImage readPng(const QString &path, QString *error = nullptr);

// One of the embedded pictures, e.g. artPixmap(u"min_badge", widget->devicePixelRatioF()).
// On a screen of more than normal density it is the sharper @2x drawing, marked with
// its pixel ratio so that it still covers the picture's own size in layout pixels; at
// normal density it is the picture of the catalogue size, pixel for pixel. A null
// pixmap for an unknown name.
QPixmap artPixmap(const QString &name, qreal devicePixelRatio);
