/*
 * Gives the tests a window and a shell that only write down what is asked of them, so handlers can
 * run without a real window or process. A test sets the selections, calls a handler with both
 * objects, then compares the recorded vectors, with openRequest building the request to expect.
 */
#pragma once

#include "launcher/shell.h"
#include "launcher/surface.h"

#include <optional>
#include <string>
#include <vector>

namespace launcher::testing
{

// Both ownerHandle() and openRequest() use this value, so the expected request carries the owner
// that the window reports.
inline constexpr NativeHandle kOwner = 0x4c0ffee;

// A window surface that starts in a chosen state and writes down every change asked of it.
class RecordingSurface final : public WindowSurface
{
public:
    std::optional<int> browser = 0;
    std::optional<int> speed = 1;
    std::vector<std::string> changes;

    std::optional<int> selectedEntry(List list) const override
    {
        return list == List::sComboBox1 ? browser : speed;
    }
    // Stores the entry so that later reads see it, and calls no handler, as the interface demands.
    void setSpeedSelectionQuietly(int entry) override
    {
        speed = entry;
        changes.push_back("select sComboBox2 " + std::to_string(entry));
    }
    void setPictureVisible(Picture picture, bool visible) override
    {
        changes.push_back((visible ? "show " : "hide ") + name(picture));
    }
    void activateProPage() override { changes.push_back("activate sTabSheet2"); }
    NativeHandle ownerHandle() const override { return kOwner; }

private:
    static std::string name(Picture picture)
    {
        switch (picture) {
        case Picture::sImage3: return "sImage3";
        case Picture::sImage14: return "sImage14";
        case Picture::sImage15: return "sImage15";
        case Picture::sImage4: return "sImage4";
        case Picture::sImage5: return "sImage5";
        }
        // Reached only by a value that is none of the enumerators above.
        return "?";
    }
};

class RecordingShell final : public Shell
{
public:
    std::vector<ShellRequest> requests;
    void open(const ShellRequest &request) override { requests.push_back(request); }
};

// The initializers follow the order of ShellRequest's fields and must change with it.
inline ShellRequest openRequest(std::string file)
{
    return ShellRequest{kOwner, "open", std::move(file), std::nullopt, std::nullopt, 9};
}

} // namespace launcher::testing
