#include "art/art_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerArt()
{
    Q_INIT_RESOURCE(art);
#ifdef LAUNCHER_DECODED_ART
    Q_INIT_RESOURCE(art_decoded);
#endif
}

void initArtResources()
{
    registerArt();
}
