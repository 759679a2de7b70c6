#pragma once

#include "design.h"

#include <functional>

class QWidget;

namespace design
{

// Builds a design that `read` accepted into `form`, its root: creates every widget with
// its properties, pages and entries, then sets the focus order and the connections.
void build(QWidget *form, const Design &design);

// The same build in two steps. The first leaves out the contents of every page control's
// pages but its current one, with the connections and the part of the focus order that
// name them; `rest` builds those into the pages already there. Once it has run, the
// form is what `build` makes. `later` lists the pages it fills.
struct FirstPages {
    std::function<void()> rest;
    std::vector<QWidget *> later;
};
FirstPages buildShownPagesFirst(QWidget *form, Design design);

} // namespace design
