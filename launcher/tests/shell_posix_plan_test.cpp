#include "launcher/shell_posix_plan.h"

#include <gtest/gtest.h>

#include <map>

using namespace launcher::posix;
using Action = Plan::Action;

namespace
{

using FakeFiles = std::map<std::string, FileKind>;

FileProbe probeOf(const FakeFiles &files)
{
    return [&files](const std::string &path) {
        const auto it = files.find(path);
        return it == files.end() ? FileKind::Missing : it->second;
    };
}

const FakeFiles kFiles{
    {"/home/u/apps/KAVORIN", FileKind::Folder},
    {"/home/u/apps/KAVORIN/Zumtrix_like_KAVORIN.exe", FileKind::Executable},
    {"/home/u/apps/KAVORIN/readme.txt", FileKind::OtherFile},
    {"/home/u/apps/KAVORIN/a;touch PWNED;b.exe", FileKind::Executable},
    {"/home/u/apps/-rf", FileKind::OtherFile},
    {"/KAVORIN/Zumtrix_like_KAVORIN.exe", FileKind::Executable},
    {"/usr/bin/xdg-open", FileKind::Executable},
};

struct PlanCase {
    std::string name; // unique row name
    std::string target;
    std::string currentDir;
    Plan expected;
};

std::ostream &operator<<(std::ostream &out, const PlanCase &c)
{
    return out << c.name;
}

class PlanTable : public ::testing::TestWithParam<PlanCase>
{
};

TEST_P(PlanTable, DecidesWhatTheStandInDoes)
{
    const PlanCase &c = GetParam();
    EXPECT_EQ(planShellOpen(c.target, c.currentDir, probeOf(kFiles)), c.expected);
}

const std::string kApps = "/home/u/apps";
const std::string kLike = "/home/u/apps/KAVORIN/Zumtrix_like_KAVORIN.exe";

INSTANTIATE_TEST_SUITE_P(
    Targets, PlanTable,
    ::testing::Values(
        PlanCase{"webAddress",
                 "http://kavorin.ru/bot_zumtrix/",
                 kApps,
                 {Action::HandToOpener, "http://kavorin.ru/bot_zumtrix/"}},
        PlanCase{"webAddressWithQuery",
                 "http://zumtrix.example/?ref=k4v&x=1",
                 kApps,
                 {Action::HandToOpener, "http://zumtrix.example/?ref=k4v&x=1"}},
        PlanCase{
            "webAddressOtherScheme", "vk+app.2-x:profile", "", {Action::HandToOpener, "vk+app.2-x:profile"}},
        PlanCase{"programWithBackslash", "KAVORIN\\Zumtrix_like_KAVORIN.exe", kApps, {Action::Run, kLike}},
        PlanCase{"programWithSlash", "KAVORIN/Zumtrix_like_KAVORIN.exe", kApps, {Action::Run, kLike}},
        PlanCase{
            "currentDirWithSlash", "KAVORIN\\Zumtrix_like_KAVORIN.exe", kApps + "/", {Action::Run, kLike}},
        PlanCase{"currentDirIsRoot",
                 "KAVORIN\\Zumtrix_like_KAVORIN.exe",
                 "/",
                 {Action::Run, "/KAVORIN/Zumtrix_like_KAVORIN.exe"}},
        PlanCase{"shellMetacharactersAreJustAName",
                 "KAVORIN\\a;touch PWNED;b.exe",
                 kApps,
                 {Action::Run, "/home/u/apps/KAVORIN/a;touch PWNED;b.exe"}},
        PlanCase{"otherFileGoesToOpener",
                 "KAVORIN\\readme.txt",
                 kApps,
                 {Action::HandToOpener, "/home/u/apps/KAVORIN/readme.txt"}},
        PlanCase{
            "optionLikeNameReachesOpenerAbsolute", "-rf", kApps, {Action::HandToOpener, "/home/u/apps/-rf"}},
        PlanCase{"missingProgram", "KAVORIN\\Zumtrix_group_KAVORIN.exe", kApps, {}},
        PlanCase{"missingFolder", "KAVORIN\\Zumtrix_like_KAVORIN.exe", "/home/u", {}},
        PlanCase{"folder", "KAVORIN", kApps, {}},
        PlanCase{"folderWithTrailingBackslash", "KAVORIN\\", kApps, {}},
        PlanCase{"emptyTarget", "", kApps, {}},
        PlanCase{"bareNameIsNeverSearchedOnPath", "xdg-open", kApps, {}},
        PlanCase{"driveLetterIsNotAScheme", "C:\\KAVORIN\\Zumtrix_like_KAVORIN.exe", kApps, {}},
        PlanCase{"schemeMustStartWithALetter", "1http://kavorin.ru/", kApps, {}},
        PlanCase{"unknownCurrentDir", "KAVORIN\\Zumtrix_like_KAVORIN.exe", "", {}},
        PlanCase{"relativeCurrentDir", "KAVORIN\\Zumtrix_like_KAVORIN.exe", "home/u/apps", {}}),
    [](const auto &row) { return row.param.name; });

struct PathCase {
    std::string name; // unique row name
    std::string pathValue;
    FakeFiles files;
    std::optional<std::string> expected;
};

std::ostream &operator<<(std::ostream &out, const PathCase &c)
{
    return out << c.name;
}

class OpenerSearch : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(OpenerSearch, FindsTheFirstExecutableInAnAbsoluteFolder)
{
    const PathCase &c = GetParam();
    EXPECT_EQ(findOnPath("xdg-open", c.pathValue, probeOf(c.files)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    PathValues, OpenerSearch,
    ::testing::Values(
        PathCase{"firstMatchWins",
                 "/opt/bin:/usr/bin",
                 {{"/opt/bin/xdg-open", FileKind::Executable}, {"/usr/bin/xdg-open", FileKind::Executable}},
                 "/opt/bin/xdg-open"},
        PathCase{
            "trailingSlash", "/opt/bin/", {{"/opt/bin/xdg-open", FileKind::Executable}}, "/opt/bin/xdg-open"},
        PathCase{"relativeAndEmptyEntriesSkipped",
                 "bin::.:/usr/bin",
                 {{"bin/xdg-open", FileKind::Executable},
                  {"xdg-open", FileKind::Executable},
                  {"./xdg-open", FileKind::Executable},
                  {"/usr/bin/xdg-open", FileKind::Executable}},
                 "/usr/bin/xdg-open"},
        PathCase{"notExecutableOrFolderSkipped",
                 "/a:/b:/c",
                 {{"/a/xdg-open", FileKind::OtherFile},
                  {"/b/xdg-open", FileKind::Folder},
                  {"/c/xdg-open", FileKind::Executable}},
                 "/c/xdg-open"},
        PathCase{"nowhere", "/a:/b", {{"/usr/bin/xdg-open", FileKind::Executable}}, std::nullopt},
        PathCase{"emptyPath", "", {{"xdg-open", FileKind::Executable}}, std::nullopt}),
    [](const auto &row) { return row.param.name; });

} // namespace
