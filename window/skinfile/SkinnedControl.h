#pragma once

#include "SkinValues.h"

// What every skinned control shares: the skin it paints with. Controls start
// with the internal skin, so they look right even before a skin manager has
// run; the manager hands them the skin it took.
class SkinnedControl
{
public:
    SkinnedControl() = default;
    SkinnedControl(const SkinnedControl &) = delete;
    SkinnedControl &operator=(const SkinnedControl &) = delete;
    virtual ~SkinnedControl() = default;

    const SkinValues &skin() const { return *skin_; }
    const SkinPtr &sharedSkin() const { return skin_; }
    void setSkin(SkinPtr skin);

protected:
    // For controls that keep skin colours in something Qt paints for them.
    virtual void skinChanged() {}

private:
    SkinPtr skin_ = SkinValues::internalShared();
};
