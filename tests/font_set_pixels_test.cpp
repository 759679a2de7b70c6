// The window as designed, pixel for pixel, on any user's font configuration. The reference
// picture (reference/home_page.png) is the whole window, frame and caption included, as
// the launcher drew it on the system's font configuration of a stock Debian 12 before it
// had a font set of its own; Project2_system_fonts is that launcher still, and
// `cmake --build <build> --target e2e_reference` draws the picture anew with it.
//
// Each row is a user's fonts.conf (in XDG_CONFIG_HOME) that a desktop may well have. The
// launcher must draw the reference under every one; the launcher on the system's
// configuration shows that each row but the first really changes a window that follows it.

#include "checks.h"
#include "launcher_rig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace e2e
{
namespace
{

using e2e::PrintTo; // rows of the table below print as their names

struct UserFontsCase {
    const char *name;
    const char *rules;             // inside <fontconfig>; "" for no user configuration
    bool changesTheSystemsDrawing; // on the system's configuration, the window no longer is the reference
};

const UserFontsCase kCases[] = {
    {"none", "", false},
    {"full_hinting",
     R"(<match target="font"><edit name="hintstyle" mode="assign"><const>hintfull</const></edit></match>)",
     true},
    {"no_antialiasing",
     R"(<match target="font"><edit name="antialias" mode="assign"><bool>false</bool></edit></match>)", true},
    // The user's favourite serif and sans-serif, first for every family of their kind.
    {"another_default_serif_and_sans",
     R"(<match target="pattern"><test qual="any" name="family"><string>serif</string></test>
          <edit name="family" mode="prepend_first" binding="strong"><string>DejaVu Serif</string></edit></match>
        <match target="pattern"><test qual="any" name="family"><string>sans-serif</string></test>
          <edit name="family" mode="prepend_first" binding="strong"><string>Liberation Sans</string></edit></match>)",
     true},
    // Some users drop the metric twins: then another serif takes Times New Roman's place.
    {"liberation_rejected",
     R"(<selectfont><rejectfont><glob>/usr/share/fonts/truetype/liberation/*</glob></rejectfont></selectfont>)",
     true},
};

const fs::path kReference = fs::path(REFERENCE_DIR) / "home_page.png";

void configureUserFonts(LauncherRig &rig, const UserFontsCase &c)
{
    if (!*c.rules)
        return;
    const fs::path config = rig.root / "config";
    fs::create_directories(config / "fontconfig");
    std::ofstream(config / "fontconfig" / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
           "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
        << c.rules << "\n</fontconfig>\n";
    rig.env["XDG_CONFIG_HOME"] = config.string();
}

// The whole window on the home page as it first shows, the pointer away from it.
Image homePage(LauncherRig &rig, const std::string &artifact)
{
    rig.start();
    moveMouseAway(rig);
    const Image shown = rig.x().captureSettled(rig.windowRect());
    rig.x().savePng(rig.windowRect(), artifactsDir() / (artifact + ".png"));
    return shown;
}

class OwnFontSet : public ::testing::TestWithParam<UserFontsCase>
{
};

TEST_P(OwnFontSet, DrawsTheReferencePixelForPixel)
{
    const UserFontsCase &c = GetParam();
    LauncherRig rig;
    configureUserFonts(rig, c);
    const Image shown = homePage(rig, "font_set_" + std::string(c.name));
    EXPECT_EQ(differingPixels(shown, readImage(kReference)), 0u)
        << "see " << (artifactsDir() / ("font_set_" + std::string(c.name) + ".png")) << " against "
        << kReference;
    EXPECT_EQ(rig.printed(), "");
}

INSTANTIATE_TEST_SUITE_P(RealWindow, OwnFontSet, ::testing::ValuesIn(kCases), RowName());

class SystemFonts : public ::testing::TestWithParam<UserFontsCase>
{
};

TEST_P(SystemFonts, FollowTheUserAndAreTheReferenceOnlyWithoutRules)
{
    const UserFontsCase &c = GetParam();
    LauncherRig rig;
    rig.program = SYSTEM_FONTS_PROGRAM;
    configureUserFonts(rig, c);
    const Image shown = homePage(rig, "system_fonts_" + std::string(c.name));
    if (const char *writeTo = std::getenv("E2E_WRITE_REFERENCE"); writeTo && !*c.rules) {
        rig.x().savePng(rig.windowRect(), writeTo);
        GTEST_SKIP() << "reference written to " << writeTo;
    }
    const std::size_t differing = differingPixels(shown, readImage(kReference));
    if (c.changesTheSystemsDrawing)
        EXPECT_GT(differing, 0u) << "this row changes nothing, so it proves nothing";
    else
        EXPECT_EQ(differing, 0u) << "the machine's own font configuration is not the one of the reference";
}

INSTANTIATE_TEST_SUITE_P(RealWindow, SystemFonts, ::testing::ValuesIn(kCases), RowName());

} // namespace
} // namespace e2e
