#pragma once

#include <QIcon>
#include <QMetaProperty>
#include <QVariant>

namespace design
{

class XmlCursor;

// Reads the value element the cursor stands on (<string>, <number>, <rect>, ...) as a value
// for `property`, checking that the property takes that kind of value and that the text
// is one. `property` is invalid for a dynamic property, which takes any kind but names
// of an enumeration. For a picture, `picture` (if given) takes the resource it names.
// Throws design::Error.
QVariant readValue(XmlCursor &cursor, const QMetaProperty &property, const QString &owner,
                   const QByteArray &name, QString *picture = nullptr);

// The icon of one of the design's pictures, named by its resource path; a null icon,
// with `error` saying why, where the picture cannot be read.
QIcon readPicture(const QString &path, QString *error);

} // namespace design
