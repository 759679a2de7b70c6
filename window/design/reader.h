#pragma once

#include "design.h"
#include "draft.h"

class QIODevice;

namespace design
{

// Reads a Qt Designer file whose root widget is an existing form of class `form`, and
// checks it. Knows what this program's design uses and rejects everything else: an
// element, attribute, class, property, value or name it does not know throws
// design::Error with its line and column. `draft`, if given, takes the design as the
// file gives it, for the compact form.
Design read(QIODevice *device, const QMetaObject *form, Draft *draft = nullptr);

} // namespace design
