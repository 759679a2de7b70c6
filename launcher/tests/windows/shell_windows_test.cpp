// The real ShellExecuteW (under Wine in our CI): programs are found relative to the current
// directory, as the launcher's relative paths expect, and the UTF-8 target arrives intact.

#include "launcher/handlers.h"
#include "launcher/shell.h"
#include "testing/expected.h"
#include "testing/record.h"
#include "testing/recording.h"
#include "testing/wait.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using namespace launcher;
using namespace support;

namespace
{

fs::path fromUtf8(const std::string &text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

fs::path testsFolder()
{
    std::wstring buffer(32768, L'\0');
    buffer.resize(GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size())));
    return fs::path(buffer).parent_path();
}

class WindowsShellOpen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Not ASCII on purpose: the current directory is passed on by Windows, not by us.
        root_ = fs::temp_directory_path() / (L"запуск-" + std::to_wstring(GetCurrentProcessId()));
        fs::create_directories(root_ / "KAVORIN");
        previousDir_ = fs::current_path();
        fs::current_path(root_);
    }

    void TearDown() override
    {
        fs::current_path(previousDir_);
        // A stand-in that has just written its marker may still hold its program file.
        waitUntil(5s * kSlowdown, [&] {
            std::error_code error;
            fs::remove_all(root_, error);
            return !error;
        });
    }

    void installStandIn(const fs::path &relative)
    {
        fs::copy_file(testsFolder() / "marker_child.exe", root_ / relative);
    }

    static void open(const std::string &target)
    {
        systemShell().open(ShellRequest{0, "open", target, std::nullopt, std::nullopt, kShowRestore});
    }

    // The marker of the program named `stem` (key=value lines), once it can be read whole.
    std::optional<Record> waitForMarker(const std::wstring &stem) const
    {
        const fs::path path = root_ / (stem + L".started");
        Record marker;
        // Just after the rename the program's handle may still keep us from reading it.
        if (waitUntil(20s * kSlowdown, [&] { return (marker = readRecord(path)).contains("cwd"); }))
            return marker;
        return std::nullopt;
    }

    std::size_t markerCount() const
    {
        std::size_t count = 0;
        for (const auto &entry : fs::directory_iterator(root_))
            count += entry.path().extension() == ".started" ? 1 : 0;
        return count;
    }

    void expectStartedHere(const std::optional<Record> &marker, const fs::path &program) const
    {
        ASSERT_TRUE(marker.has_value()) << "not started: " << program;
        EXPECT_TRUE(fs::equivalent(fromUtf8(marker->at("module")), root_ / program)) << marker->at("module");
        EXPECT_TRUE(fs::equivalent(fromUtf8(marker->at("cwd")), root_)) << marker->at("cwd");
        EXPECT_EQ(marker->at("argc"), "1");
    }

    fs::path root_;
    fs::path previousDir_;
};

TEST_F(WindowsShellOpen, StartsTheSiblingProgramFromTheCurrentDirectory)
{
    installStandIn("KAVORIN/Zumtrix_like_KAVORIN.exe");
    open("KAVORIN\\Zumtrix_like_KAVORIN.exe");
    expectStartedHere(waitForMarker(L"Zumtrix_like_KAVORIN"), "KAVORIN/Zumtrix_like_KAVORIN.exe");
}

TEST_F(WindowsShellOpen, EachTaskButtonStartsItsOwnProgram)
{
    const Handler handlers[] = {sButton1Click, sButton2Click, sButton3Click};
    for (int task = 0; task < 3; ++task) {
        for (int speed : {0, 1}) {
            const fs::path program = fromUtf8(std::string(expected::kPrograms[task][speed]));
            installStandIn(program);
            RecordingSurface window;
            window.speed = speed;
            handlers[task](window, systemShell());
            expectStartedHere(waitForMarker(program.stem().wstring()), program);
        }
    }
}

TEST_F(WindowsShellOpen, TargetIsConvertedFromUtf8)
{
    installStandIn(L"KAVORIN/Лайки.exe");
    open("KAVORIN\\Лайки.exe");
    expectStartedHere(waitForMarker(L"Лайки"), L"KAVORIN/Лайки.exe");
}

TEST_F(WindowsShellOpen, MissingProgramOrFolderStartsNothing)
{
    // The program is there, only not where either target says.
    installStandIn("Zumtrix_group_KAVORIN.exe");
    installStandIn("KAVORIN/Zumtrix_like_KAVORIN.exe");
    open("KAVORIN\\Zumtrix_group_KAVORIN.exe");
    open("NOFOLDER\\Zumtrix_group_KAVORIN.exe");
    // Both calls have returned. A program they had started would have been created before
    // this one, so once this one's marker is there, theirs would be too.
    open("KAVORIN\\Zumtrix_like_KAVORIN.exe");
    ASSERT_TRUE(waitForMarker(L"Zumtrix_like_KAVORIN").has_value());
    EXPECT_EQ(markerCount(), 1u);
}

} // namespace
