#include "SkinnedControl.h"

void SkinnedControl::setSkin(SkinPtr skin)
{
    if (!skin || skin == m_skin)
        return;
    m_skin = std::move(skin);
    skinChanged();
}
