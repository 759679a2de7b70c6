#pragma once

#include "design.h"

class QWidget;

namespace design
{

// Builds a design that `read` accepted into `form`, its root: creates every widget with
// its properties, pages and entries, then sets the focus order and the connections.
void build(QWidget *form, const Design &design);

} // namespace design
