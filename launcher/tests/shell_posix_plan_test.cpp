/*
 * Tests the decisions behind opening a target, with made-up files instead of a real disk and
 * without starting a process. Three tables each drive one function: planShellOpen turns a target
 * and a current folder into a Plan, foldedName decides which names count as equal, and findOnPath
 * looks for the opener in a PATH value. The file lookups they need are answered from FakeFiles
 * maps, so a row's result depends only on the data written here.
 */
#include "launcher/name_case.h"
#include "launcher/shell_posix_plan.h"

#include <gtest/gtest.h>

#include <map>

using namespace launcher::posix;
using Action = Plan::Action;

namespace
{

using FakeFiles = std::map<std::string, FileKind>;

// A path that is not in the map is Missing. A path may also be listed with the kind Missing, and
// then it still shows up in its folder's listing.
FileKind kindIn(const FakeFiles &files, const std::string &path)
{
    const auto it = files.find(path);
    return it == files.end() ? FileKind::Missing : it->second;
}

// A made-up current folder, by paths relative to it ("./KAVORIN/x.exe").
FileSystem fileSystemOf(const FakeFiles &files)
{
    // Both functions hold a reference to the map, so it must outlive the FileSystem. kFiles does,
    // as it lives for the whole run.
    return {[&files](const std::string &path) { return kindIn(files, path); },
            [&files](const std::string &folder) {
                std::vector<std::string> names;
                // Keeps direct children only, by refusing a second slash after the folder's own.
                // For folder "." the path "./KAVORIN" gives "KAVORIN", while
                // "./KAVORIN/readme.txt" has a further slash at index 9 and is left out.
                for (const auto &[path, kind] : files)
                    if (path.starts_with(folder + "/") &&
                        path.find('/', folder.size() + 1) == std::string::npos)
                        names.push_back(path.substr(folder.size() + 1));
                return names;
            }};
}

// The near-duplicates are deliberate: folders and files that differ only in case let the rows tell
// an exact match, a single match ignoring case and an ambiguous one apart. Adding another spelling
// of an existing name can change the result of rows that rely on there being just one.
const FakeFiles kFiles{
    {"./KAVORIN", FileKind::Folder},
    {"./KAVORIN/Zumtrix_like_KAVORIN.exe", FileKind::Executable},
    {"./KAVORIN/readme.txt", FileKind::OtherFile},
    {"./KAVORIN/a;touch PWNED;b.exe", FileKind::Executable},
    {"./KAVORIN/ZUMTRIX_GROUP_KAVORIN.EXE", FileKind::Executable},
    {"./KAVORIN/zumtrix_hubrid_kavorin.exe", FileKind::Executable},
    {"./KAVORIN/Zumtrix_hubrid_KAVORIN.EXE", FileKind::Executable},
    {"./KAVORIN/Лайки.exe", FileKind::Executable},
    {"./KAVORIN/fifo.exe", FileKind::Missing}, // there, but neither a file nor a folder
    {"./KAVORIN/FIFO.exe", FileKind::Executable},
    {"./kavorin", FileKind::Folder},
    {"./kavorin/only_here.exe", FileKind::Executable},
    {"./Slow", FileKind::Folder},
    {"./slow", FileKind::Folder},
    {"./Slow/x.exe", FileKind::Executable},
    {"./slow/x.exe", FileKind::Executable},
    {"./Programs", FileKind::Folder},
    {"./Programs/Tool.exe", FileKind::Executable},
    {"./-rf", FileKind::OtherFile},
    {"./Zumtrix_like_KAVORIN.exe", FileKind::Executable},
};

struct PlanCase {
    std::string name; // unique row name
    std::string target;
    std::string currentDir;
    // For Run the two strings are the program's path relative to the current folder and the path
    // it is told. For HandToOpener the first is empty and the second is what the opener receives.
    // Rows that end in {} expect a default Plan.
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
    EXPECT_EQ(planShellOpen(c.target, c.currentDir, fileSystemOf(kFiles)), c.expected);
}

const std::string kApps = "/home/u/apps";
// Relative results keep the leading "./", so they match the keys of kFiles and cannot begin with a
// dash.
const std::string kLike = "./KAVORIN/Zumtrix_like_KAVORIN.exe";
const std::string kLikeAbsolute = "/home/u/apps/KAVORIN/Zumtrix_like_KAVORIN.exe";
// At 4091 bytes the folder alone is under Linux's limit of 4096 for a path, but adding the 33
// bytes of "/KAVORIN/Zumtrix_like_KAVORIN.exe" makes 4124. The rows that use it therefore expect
// the relative path.
const std::string kTooLong = "/" + std::string(4090, 'd');

// Each part of a target is settled before the next. "KAVORIN\only_here.exe" gives nothing, because
// the exact folder KAVORIN exists and kavorin, which has the file, is not tried instead. "Kavorin"
// has no exact match and two that ignore case, so it gives nothing either. Empty and "." parts are
// dropped, while ".." or a leading slash refuses the whole target. A single letter before the
// colon is taken as a drive and not as a scheme.
INSTANTIATE_TEST_SUITE_P(
    Targets, PlanTable,
    ::testing::Values(
        PlanCase{"webAddress",
                 "http://kavorin.ru/bot_zumtrix/",
                 kApps,
                 {Action::HandToOpener, "", "http://kavorin.ru/bot_zumtrix/"}},
        PlanCase{"webAddressWithQuery",
                 "http://zumtrix.example/?ref=k4v&x=1",
                 kApps,
                 {Action::HandToOpener, "", "http://zumtrix.example/?ref=k4v&x=1"}},
        PlanCase{"webAddressOtherScheme",
                 "vk+app.2-x:profile",
                 "",
                 {Action::HandToOpener, "", "vk+app.2-x:profile"}},
        PlanCase{"programWithBackslash",
                 "KAVORIN\\Zumtrix_like_KAVORIN.exe",
                 kApps,
                 {Action::Run, kLike, kLikeAbsolute}},
        PlanCase{"programWithSlash",
                 "KAVORIN/Zumtrix_like_KAVORIN.exe",
                 kApps,
                 {Action::Run, kLike, kLikeAbsolute}},
        PlanCase{"doubledAndDotParts",
                 "KAVORIN\\\\.\\Zumtrix_like_KAVORIN.exe",
                 kApps,
                 {Action::Run, kLike, kLikeAbsolute}},
        PlanCase{"currentDirWithSlash",
                 "KAVORIN\\Zumtrix_like_KAVORIN.exe",
                 kApps + "/",
                 {Action::Run, kLike, kLikeAbsolute}},
        PlanCase{"currentDirIsRoot",
                 "KAVORIN\\Zumtrix_like_KAVORIN.exe",
                 "/",
                 {Action::Run, kLike, "/KAVORIN/Zumtrix_like_KAVORIN.exe"}},
        PlanCase{"programInTheCurrentFolder",
                 "Zumtrix_like_KAVORIN.exe",
                 kApps,
                 {Action::Run, "./Zumtrix_like_KAVORIN.exe", "/home/u/apps/Zumtrix_like_KAVORIN.exe"}},
        // Where the current folder's path cannot be told or used, the relative path serves.
        PlanCase{"unknownCurrentDir", "KAVORIN\\Zumtrix_like_KAVORIN.exe", "", {Action::Run, kLike, kLike}},
        PlanCase{"relativeCurrentDir",
                 "KAVORIN\\Zumtrix_like_KAVORIN.exe",
                 "home/u/apps",
                 {Action::Run, kLike, kLike}},
        PlanCase{"currentDirTooLongToUse",
                 "KAVORIN\\Zumtrix_like_KAVORIN.exe",
                 kTooLong,
                 {Action::Run, kLike, kLike}},
        PlanCase{"otherFileInATooLongCurrentDir",
                 "KAVORIN\\readme.txt",
                 kTooLong,
                 {Action::HandToOpener, "", "./KAVORIN/readme.txt"}},
        PlanCase{"shellMetacharactersAreJustAName",
                 "KAVORIN\\a;touch PWNED;b.exe",
                 kApps,
                 {Action::Run, "./KAVORIN/a;touch PWNED;b.exe", "/home/u/apps/KAVORIN/a;touch PWNED;b.exe"}},
        PlanCase{"otherFileGoesToOpener",
                 "KAVORIN\\readme.txt",
                 kApps,
                 {Action::HandToOpener, "", "/home/u/apps/KAVORIN/readme.txt"}},
        PlanCase{"optionLikeNameReachesOpenerAbsolute",
                 "-rf",
                 kApps,
                 {Action::HandToOpener, "", "/home/u/apps/-rf"}},
        PlanCase{"optionLikeNameReachesOpenerRelative", "-rf", "", {Action::HandToOpener, "", "./-rf"}},
        // Names as Windows finds them: the exact one first, else the only one equal ignoring case.
        PlanCase{"fileInAnotherCase",
                 "KAVORIN\\Zumtrix_group_KAVORIN.exe",
                 kApps,
                 {Action::Run, "./KAVORIN/ZUMTRIX_GROUP_KAVORIN.EXE",
                  "/home/u/apps/KAVORIN/ZUMTRIX_GROUP_KAVORIN.EXE"}},
        PlanCase{"folderInAnotherCaseWhereTheExactHasNoSuchFile", "KAVORIN\\only_here.exe", kApps, {}},
        PlanCase{"folderAndFileInAnotherCase",
                 "PROGRAMS\\tool.EXE",
                 kApps,
                 {Action::Run, "./Programs/Tool.exe", "/home/u/apps/Programs/Tool.exe"}},
        PlanCase{"folderMatchedTwiceIgnoringCase", "Kavorin\\only_here.exe", kApps, {}},
        PlanCase{"cyrillicInAnotherCaseExactFolder",
                 "KAVORIN\\ЛАЙКИ.EXE",
                 kApps,
                 {Action::Run, "./KAVORIN/Лайки.exe", "/home/u/apps/KAVORIN/Лайки.exe"}},
        PlanCase{"twoOnlyIgnoringCase", "KAVORIN\\Zumtrix_hubrid_kavorin.exe", kApps, {}},
        PlanCase{"twoFoldersOnlyIgnoringCase", "SLOW\\x.exe", kApps, {}},
        PlanCase{"exactNameOfAnUnstartableKind", "KAVORIN\\fifo.exe", kApps, {}},
        PlanCase{"missingProgram", "KAVORIN\\Zumtrix_group_KAVORIN_slow.exe", kApps, {}},
        PlanCase{"folder", "KAVORIN", kApps, {}},
        PlanCase{"folderWithTrailingBackslash", "KAVORIN\\", kApps, {}},
        PlanCase{"emptyTarget", "", kApps, {}}, PlanCase{"onlyDots", ".\\.", kApps, {}},
        PlanCase{"bareNameIsNeverSearchedOnPath", "xdg-open", kApps, {}},
        // Nothing outside the current folder, whatever the target says.
        PlanCase{"parentPart", "KAVORIN\\..\\Zumtrix_like_KAVORIN.exe", kApps, {}},
        PlanCase{"rootedWithBackslash", "\\KAVORIN\\Zumtrix_like_KAVORIN.exe", kApps, {}},
        PlanCase{"rootedWithSlash", "/KAVORIN/Zumtrix_like_KAVORIN.exe", kApps, {}},
        PlanCase{"driveLetterIsNotAScheme", "C:\\KAVORIN\\Zumtrix_like_KAVORIN.exe", kApps, {}},
        PlanCase{"driveRelative", "C:KAVORIN\\Zumtrix_like_KAVORIN.exe", kApps, {}},
        PlanCase{"schemeMustStartWithALetter", "1http://kavorin.ru/", kApps, {}}),
    [](const auto &row) { return row.param.name; });

// Names that Windows takes for the same one, and some that it does not.
struct FoldCase {
    std::string name; // unique row name
    std::string a, b;
    bool same;
};

std::ostream &operator<<(std::ostream &out, const FoldCase &c)
{
    return out << c.name;
}

class FoldedNames : public ::testing::TestWithParam<FoldCase>
{
};

// Only the equality of two folded names is checked, not what a folded name looks like, so
// foldedName may fold to either case.
TEST_P(FoldedNames, MatchAsWindowsWould)
{
    const FoldCase &c = GetParam();
    EXPECT_EQ(foldedName(c.a) == foldedName(c.b), c.same) << c.a << " / " << c.b;
}

// Letters are folded within ASCII and Cyrillic, and never from one alphabet to the other: the
// second KAVORIN starts with Cyrillic letters and must stay different. The escaped pair differs in
// one byte and must stay different as well, since bytes outside those two alphabets are left
// alone.
INSTANTIATE_TEST_SUITE_P(
    Pairs, FoldedNames,
    ::testing::Values(FoldCase{"ascii", "Zumtrix_like_KAVORIN.exe", "zUMTRIX_LIKE_kavorin.EXE", true},
                      FoldCase{"russianAlphabet", "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
                               "абвгдежзийклмнопрстуфхцчшщъыьэюя", true},
                      FoldCase{"cyrillicWithDiacritics", "ЁЂЃЄЅІЇЈЉЊЋЌЍЎЏ", "ёђѓєѕіїјљњћќѝўџ", true},
                      FoldCase{"latinLookingCyrillicIsAnotherLetter", "KAVORIN", "КАVORIN", false},
                      FoldCase{"punctuationUntouched", "a_b-c.d", "a-b_c.d", false},
                      FoldCase{"otherBytesAsTheyAre", "\xC3\x84", "\xC3\xA4", false},
                      FoldCase{"lengthMatters", "abc", "ab", false}),
    [](const auto &row) { return row.param.name; });

struct PathCase {
    std::string name; // unique row name
    std::string pathValue;
    // Each row brings its own files, unlike the plan rows, which share kFiles.
    FakeFiles files;
    // Empty when no entry of the PATH value yields an executable.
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
    EXPECT_EQ(
        findOnPath("xdg-open", c.pathValue, [&](const std::string &path) { return kindIn(c.files, path); }),
        c.expected);
}

// "bin::.:/usr/bin" splits into "bin", an empty entry, "." and "/usr/bin". The first three have an
// executable in the map and must still be passed over, because they depend on the current folder.
// "/opt/bin/" must not give a doubled slash, as the map would not know that path. A file that
// cannot run, or a folder of that name, does not end the search. An empty PATH value finds
// nothing, with no default folders in its place.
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
