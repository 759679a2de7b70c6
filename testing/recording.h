#pragma once

// The launcher's two outside interfaces, recorded instead of acted on.

#include "launcher/shell.h"
#include "launcher/surface.h"

#include <optional>
#include <string>
#include <vector>

namespace support
{

inline constexpr launcher::NativeHandle kOwner = 0x4c0ffee;

// A window surface that starts in a chosen state and writes down every change asked of it.
class RecordingSurface final : public launcher::WindowSurface
{
public:
    std::optional<int> browser = 0;
    std::optional<int> speed = 1;
    std::vector<std::string> changes;

    std::optional<int> selectedEntry(launcher::List list) const override
    {
        return list == launcher::List::sComboBox1 ? browser : speed;
    }
    void setSpeedSelectionQuietly(int entry) override
    {
        speed = entry;
        changes.push_back("select sComboBox2 " + std::to_string(entry));
    }
    void setPictureVisible(launcher::Picture picture, bool visible) override
    {
        changes.push_back((visible ? "show " : "hide ") + name(picture));
    }
    void activateProPage() override { changes.push_back("activate sTabSheet2"); }
    launcher::NativeHandle ownerHandle() const override { return kOwner; }

private:
    static std::string name(launcher::Picture picture)
    {
        using launcher::Picture;
        switch (picture) {
        case Picture::sImage3: return "sImage3";
        case Picture::sImage14: return "sImage14";
        case Picture::sImage15: return "sImage15";
        case Picture::sImage4: return "sImage4";
        case Picture::sImage5: return "sImage5";
        }
        return "?";
    }
};

class RecordingShell final : public launcher::Shell
{
public:
    std::vector<launcher::ShellRequest> requests;
    void open(const launcher::ShellRequest &request) override { requests.push_back(request); }
};

// The one request every handler makes: "open" the file, nothing else given, restore.
inline launcher::ShellRequest openRequest(std::string file, launcher::NativeHandle owner = kOwner)
{
    return launcher::ShellRequest{owner,        "open",       std::move(file),
                                  std::nullopt, std::nullopt, launcher::kShowRestore};
}

} // namespace support
