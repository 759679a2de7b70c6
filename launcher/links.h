#pragma once

#include <string>

namespace launcher
{

enum class Link {
    MakerHome,
    ProgramPage,
    QuennoPage,
    BarvikPage,
    TollimarPage,
    SpendraPage,
    ContactPage,
    FaqPage,
    Referral,
    AuthorProfile,
};

// The full http address of a link target.
std::string linkAddress(Link link);

} // namespace launcher
