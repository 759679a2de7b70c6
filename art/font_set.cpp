#include "art/font_set.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

// art/font_set.conf, built into the program.
extern const char kFontSetConf[];

namespace
{

// What the window cannot be drawn without.
struct Face {
    const char *family;
    int weight;
};

constexpr Face kFaces[] = {
    {"Liberation Serif", FC_WEIGHT_REGULAR},
    {"Liberation Serif", FC_WEIGHT_BOLD},
    {"DejaVu Sans", FC_WEIGHT_REGULAR},
};

bool holds(const FcFontSet *fonts, const Face &face)
{
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *family = nullptr;
        int weight = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &weight) == FcResultMatch &&
            std::strcmp(reinterpret_cast<const char *>(family), face.family) == 0 && weight == face.weight)
            return true;
    }
    return false;
}

bool complete(FcConfig *config)
{
    if (!FcConfigBuildFonts(config))
        return false;
    const FcFontSet *fonts = FcConfigGetFonts(config, FcSetSystem);
    for (const Face &face : kFaces)
        if (!holds(fonts, face))
            return false;
    return true;
}

} // namespace

bool useOwnFontSet()
{
    FcConfig *config = FcConfigCreate();
    if (!config)
        return false;
    const bool made =
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(kFontSetConf), FcFalse) &&
        complete(config) && FcConfigSetCurrent(config);
    // Once current, fontconfig holds its own reference; otherwise this frees the set.
    FcConfigDestroy(config);
    return made;
}
