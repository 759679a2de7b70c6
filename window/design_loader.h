#pragma once

#include <QString>

class QWidget;

// Loads a stored window design (a Qt Designer file embedded as a resource) into an
// existing form: the form becomes the design's root, every other control is created
// by its class name, and the design's connections bind control events to the form's
// handlers by name. Returns an empty string on success, else what went wrong.
QString loadDesign(QWidget *form, const QString &resource);
