#pragma once

#include <QString>

#include <functional>

class QIODevice;
class QWidget;

// Loads a stored window design (a Qt Designer file, or one compacted at build time and
// named *.design; embedded as a resource) into an existing form: the form becomes the
// design's root, every other control is created by its class name, and the design's
// connections bind control events to the form's handlers by name. Returns an empty
// string on success, else what went wrong and where ("Unit2.ui:123:5: unknown property
// 'foo' of TsButton"); a design that cannot be read adds nothing to the form.
QString loadDesign(QWidget *form, const QString &resource);

// The same from an open device; `fileName` names it in messages.
QString loadDesign(QWidget *form, QIODevice *device, const QString &fileName);

// The same, with the contents of the pages that do not show at first left to each page
// control to build after its first paint, or before one of them shows (see
// TsPageControl::setLaterPages); `built` runs once they are. The window's first frame
// then costs only what it shows.
QString loadDesignShownPagesFirst(QWidget *form, const QString &resource, std::function<void()> built);
