#pragma once

#include <QPainterPath>
#include <QString>

// The outline of a line of text in one of the Liberation faces, baseline at y = 0,
// in logical pixels. Taken unhinted, so the glyph shapes do not depend on the
// machine's font settings; stops the program if the face is not installed rather
// than draw the pictures in whatever face would stand in.
QPainterPath textOutline(const QString &text, const QString &family, double pixelSize, bool bold,
                         bool italic = false);

// The same path moved so that its bounding box is centred on `centre` horizontally
// and its baseline sits at `baseline`.
QPainterPath centredOn(const QPainterPath &path, double centre, double baseline);
