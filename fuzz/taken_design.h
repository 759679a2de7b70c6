#pragma once

#include "design/design.h"

// What the design fuzzers hold a design to once the program has taken it. Each aborts
// the fuzzer on what it finds wrong.

// What the one check promises of a design it takes: every property one that the class
// declares and lets be written, the name never as a property, a weight only with a
// height, heights that are character heights, and every picture a picture.
void checkTaken(const design::Widget &widget);

// Whether two designs are the same, part for part: what a round trip through the compact
// form must keep.
bool same(const design::Design &a, const design::Design &b);
