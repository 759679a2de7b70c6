#pragma once

#include "design.h"
#include "draft.h"

#include <QByteArray>
#include <QByteArrayView>

namespace design
{

// A design that `read` took, stored so that the program builds its window without reading
// any XML: the build writes the draft the file gave, the program reads it back and holds
// it to the same check as the file (`check`). It keeps names, not places in the file.
QByteArray compact(const Draft &draft);

// The draft in `compact`'s bytes, unchecked. Bytes that are not a whole compact design
// throw design::Error with no position.
Draft unpack(QByteArrayView bytes);

// The design in `compact`'s bytes, checked for the form `form` (the root's class or one
// deriving from it). What `unpack` or `check` refuses throws design::Error with no
// position.
Design expand(QByteArrayView bytes, const QMetaObject *form);

} // namespace design
