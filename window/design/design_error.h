#pragma once

#include <QString>

namespace design
{

// Where in the design file something stands: 1-based line and column (in characters).
struct Position {
    qint64 line = 0;
    qint64 column = 0;
};

// Why a design cannot be loaded, and where. Thrown while the design is read, before a
// single widget exists, so that a failed load leaves nothing half-built behind.
struct Error {
    Position at;
    QString message;
};

} // namespace design
