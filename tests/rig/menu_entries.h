#pragma once

// The window menu's entries as a screenshot of the open menu shows them.

#include "xserver.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace e2e
{

// The three ways into the window menu a user has.
enum class Opener { IconClick, RightClickOnTitle, AltSpace };

struct OpenerCase {
    const char *name;
    Opener opener;
};

const OpenerCase kOpeners[] = {
    {"icon_click", Opener::IconClick},
    {"right_click_on_title", Opener::RightClickOnTitle},
    {"alt_space", Opener::AltSpace},
};

// One entry of the open menu, found by its ink: black when it can be chosen, grey not;
// the active entry (the first that can be chosen, when the keyboard opened the menu) is
// white on the selection colour.
struct Entry {
    int top = 0;
    int bottom = 0;
    bool enabled = false;
    bool active = false;
    int middle() const { return (top + bottom) / 2; }
};

inline constexpr std::uint32_t kMenuSelection = 0x00A9DA;

inline int grey(std::uint32_t rgb)
{
    return int((rgb >> 16) * 299 + ((rgb >> 8) & 0xFF) * 587 + (rgb & 0xFF) * 114) / 1000;
}

// Rows of text inside the menu's border, top to bottom; the separator's silver line and
// the white ground are no ink.
inline std::vector<Entry> entriesOf(const Image &menu)
{
    std::vector<Entry> entries;
    bool inEntry = false;
    for (int y = 1; y < menu.height - 1; ++y) {
        int darkest = 255;
        int selected = 0;
        for (int x = 2; x < menu.width - 2; ++x) {
            darkest = std::min(darkest, grey(menu.pixel(x, y)));
            selected += menu.pixel(x, y) == kMenuSelection;
        }
        const bool active = selected > (menu.width - 4) / 2;
        if (darkest >= 0xA0 && !active) {
            inEntry = false;
            continue;
        }
        // The active entry's box is an entry of its own, even right under another's ink.
        if (!inEntry || active != entries.back().active)
            entries.push_back({y, y, false, active});
        inEntry = true;
        entries.back().bottom = y;
        entries.back().enabled = entries.back().enabled || darkest < 0x50 || active;
    }
    return entries;
}

inline std::string describe(const std::vector<Entry> &entries)
{
    std::ostringstream text;
    for (const Entry &entry : entries)
        text << "[" << entry.top << "-" << entry.bottom
             << (entry.active    ? " active] "
                 : entry.enabled ? " black] "
                                 : " grey] ");
    return text.str();
}

} // namespace e2e
