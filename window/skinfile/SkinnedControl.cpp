#include "SkinnedControl.h"

void SkinnedControl::setSkin(SkinPtr skin)
{
    if (!skin || skin == skin_)
        return;
    skin_ = std::move(skin);
    skinChanged();
}
