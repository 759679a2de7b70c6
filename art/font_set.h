#pragma once

// On Linux the window draws with a font set of its own: the three faces it is designed
// with and the rendering rules it is designed for (art/font_set.conf), never the user's
// or the desktop's font configuration, so that every desktop shows the same pixels and
// start-up reads three fonts instead of every installed one. It lives only inside this
// process: nothing of it reaches the environment of the programs the launcher starts.

#if defined(__linux__)
// Makes the window's font set fontconfig's current configuration. Must come before Qt
// first asks fontconfig anything, which is when it first needs a font's metrics; main
// makes it before the QApplication, so that nothing comes before it. Where a face
// of the set is missing it changes nothing and returns false: fontconfig then loads the
// system's configuration as usual.
bool useOwnFontSet();
#else
// Elsewhere there is no fontconfig, and Times New Roman itself is installed.
inline bool useOwnFontSet()
{
    return false;
}
#endif
