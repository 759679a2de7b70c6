#pragma once

#include <QStringList>

class QWidget;

// Everything a design gives a window, one line per fact: each widget's class, name and
// every property (declared and dynamic), tab texts, list entries, the focus order and
// every signal connection. Two windows that describe alike were built alike.
QStringList describeWindow(QWidget *form);
