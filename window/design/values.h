#pragma once

#include "draft.h"

#include <QIcon>

namespace design
{

class XmlCursor;

// Reads the value element the cursor stands on (<string>, <number>, <rect>, ...) of the
// property `name` as the file gives it, checking only that the text is one of its kind.
// Throws Failure.
void readValue(XmlCursor &cursor, const QByteArray &name, DraftProperty &property);

// The text of the <string> the cursor stands on.
QString readString(XmlCursor &cursor);

// The icon of one of the design's pictures, named by its resource path; a null icon,
// with `error` saying why, where the picture cannot be read.
QIcon readPicture(const QString &path, QString *error);

} // namespace design
