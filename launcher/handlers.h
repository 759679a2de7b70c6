#pragma once

#include "shell.h"
#include "surface.h"

#include <span>
#include <string_view>

// The 22 event handlers of the main window, one function each under the handler's name.
// They act only through the window surface and the shell, and keep nothing between calls.
namespace launcher
{

void sComboBox2Change(WindowSurface &window, Shell &shell);
void sComboBox1Change(WindowSurface &window, Shell &shell);
void sButton1Click(WindowSurface &window, Shell &shell);
void sButton2Click(WindowSurface &window, Shell &shell);
void sButton3Click(WindowSurface &window, Shell &shell);
void sButton6Click(WindowSurface &window, Shell &shell);
void sButton8Click(WindowSurface &window, Shell &shell);
void sButton4Click(WindowSurface &window, Shell &shell);
void sImage13Click(WindowSurface &window, Shell &shell);
void sImage1Click(WindowSurface &window, Shell &shell);
void sImage2Click(WindowSurface &window, Shell &shell);
void sButton5Click(WindowSurface &window, Shell &shell);
void sButton7Click(WindowSurface &window, Shell &shell);
void sButton9Click(WindowSurface &window, Shell &shell);
void sButton10Click(WindowSurface &window, Shell &shell);
void sButton11Click(WindowSurface &window, Shell &shell);
void sButton12Click(WindowSurface &window, Shell &shell);
void sButton13Click(WindowSurface &window, Shell &shell);
void sButton15Click(WindowSurface &window, Shell &shell);
void sButton14Click(WindowSurface &window, Shell &shell);
void sImage12Click(WindowSurface &window, Shell &shell);
void sLabel15Click(WindowSurface &window, Shell &shell);

using Handler = void (*)(WindowSurface &, Shell &);

struct HandlerEntry {
    std::string_view name;
    Handler handler;
};

// All 22, for callers that dispatch by name (tests, the soak).
std::span<const HandlerEntry> allHandlers();

} // namespace launcher
