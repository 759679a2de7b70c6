/*
 * Holds one process-wide override that, while set, windowSystem() returns instead of Qt's platform
 * name.
 */
#include "WindowSystem.h"

#include <QGuiApplication>

namespace
{

std::optional<QString> posedAs;

} // namespace

QString windowSystem()
{
    return posedAs.value_or(QGuiApplication::platformName());
}

void poseAsWindowSystem(std::optional<QString> platform)
{
    posedAs = std::move(platform);
}
