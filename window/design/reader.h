#pragma once

#include "design.h"

class QIODevice;

namespace design
{

// Reads and checks a Qt Designer file whose root widget is an existing form of class
// `form`. Knows what this program's design uses and rejects everything else: an element,
// attribute, class, property, value or name it does not know throws design::Error.
Design read(QIODevice *device, const QMetaObject *form);

} // namespace design
