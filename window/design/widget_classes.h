#pragma once

#include <QStringView>

class QWidget;
struct QMetaObject;

namespace design
{

// A class that a design may create by name: the skinned controls and the skin manager.
struct WidgetClass {
    const QMetaObject *meta;
    QWidget *(*create)(QWidget *parent);
};

// Null for a name outside the table: the design may create nothing else.
const WidgetClass *findWidgetClass(QStringView name);

// Whether `meta` is the class named `name` or derives from it.
bool inherits(const QMetaObject *meta, QStringView name);

} // namespace design
