#include "art/typeface.h"

#include <QFont>

void installTypefaceFallback()
{
    // Consulted only when the family itself is missing, so an installed Times New Roman
    // (any Windows machine) still wins, and ahead of the system's own alias rules.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
}
