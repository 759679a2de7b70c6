#pragma once

#include <QStringView>

class QWidget;
struct QMetaObject;

namespace design
{

// What a widget of a class may hold in the design.
enum class Holds { Nothing, Controls, Pages };

// A class that a design may create by name: the skinned controls and the skin manager.
struct WidgetClass {
    const QMetaObject *meta;
    QWidget *(*create)(QWidget *parent);
    Holds holds;
    bool isPage; // what a page control holds
};

// Null for a name outside the table: the design may create nothing else.
const WidgetClass *findWidgetClass(QStringView name);

// Whether `meta` is the class named `name` or derives from it.
bool inherits(const QMetaObject *meta, QStringView name);

} // namespace design
