#pragma once

#include <QString>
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

// What a widget of class `type` may hold; null is the form, which holds controls.
Holds holdsOf(const WidgetClass *type);

// The class's name, for messages.
QString className(const QMetaObject *meta);

// The deepest the design's widgets may nest. The design uses five levels; a file nesting
// them deeper is no design, and building it further would only spend the stack.
constexpr int kMaxDepth = 64;

} // namespace design
