#pragma once

#include "design.h"
#include "draft.h"

namespace design
{

// The one check of a design, whichever form it was stored in: every class one the design
// may create and in a place that may hold it, every name once, every property one its
// class declares and lets be written, given once, with a value of its kind and within its
// range, every picture readable, every tab stop and connection between objects and
// methods that exist. Returns what the builder builds; throws Failure at the draft's
// place of the first fault. The draft's nesting is bounded by the one who read it.
Design check(const Draft &draft, const QMetaObject *form);

} // namespace design
