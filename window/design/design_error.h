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

// A place in a design's text, as an index into it; turned into a line and a column only
// for a message. A design that comes from no text (the compact form) has none.
using Offset = qsizetype;
constexpr Offset kNowhere = -1;

// What reading or checking a design stops at, and where, before the place is located.
struct Failure {
    Offset at;
    QString message;
};

} // namespace design
