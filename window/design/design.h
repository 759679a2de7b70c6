#pragma once

#include "design_error.h"

#include <QMetaMethod>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace design
{

struct WidgetClass;

// A design as checked, before anything is built from it: every class, property, value
// and name in it is known to exist, so building it cannot fail half-way.

struct Property {
    QByteArray name;
    QVariant value;
};

struct Widget {
    const QMetaObject *meta = nullptr;
    const WidgetClass *type = nullptr; // null for the root, which is the existing form
    QString name;
    std::vector<Property> properties; // in the order of the file
    QString pageTitle;                // the tab text, when its parent is a page control
    QStringList items;                // the entries of a drop-down list
    std::vector<Widget> children;
};

struct Connection {
    QString sender;
    QMetaMethod signal;
    QString receiver;
    QMetaMethod slot;
};

struct Design {
    Widget root;
    QStringList tabStops;
    std::vector<Connection> connections;
};

} // namespace design
