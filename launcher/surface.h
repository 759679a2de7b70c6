#pragma once

#include <cstdint>
#include <optional>

namespace launcher
{

// A native window handle as the shell wants it (HWND on Windows, the X window id elsewhere).
using NativeHandle = std::uintptr_t;

enum class List { sComboBox1, sComboBox2 };

enum class Picture { sImage3, sImage14, sImage15, sImage4, sImage5 };

// What the handlers may touch of the window. The window implements it; tests record it.
class WindowSurface
{
public:
    virtual ~WindowSurface() = default;

    // The 0-based selected entry, or nothing when the list has no selection.
    virtual std::optional<int> selectedEntry(List list) const = 0;
    // A selection made by the program: it must not raise sComboBox2Change.
    virtual void setSpeedSelectionQuietly(int entry) = 0;
    virtual void setPictureVisible(Picture picture, bool visible) = 0;
    virtual void activateProPage() = 0;
    virtual NativeHandle ownerHandle() const = 0;
};

} // namespace launcher
