#pragma once

#include "design.h"

#include <QByteArray>
#include <QByteArrayView>

namespace design
{

// A design that `read` took, stored so that the program builds its window without reading
// any XML: the build writes it, the program turns it back into the same design. It keeps
// names, not places in the file: what `read` checks against the file was checked when it
// was written.
QByteArray compact(const Design &design);

// The design back from `compact`'s bytes, for the form `form` (the root's class or one
// deriving from it). Bytes that are not a whole compact design, or that name a class,
// property or method that does not exist here, throw design::Error with no position.
Design expand(QByteArrayView bytes, const QMetaObject *form);

} // namespace design
