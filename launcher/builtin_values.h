#pragma once

#include <string_view>

// The values the program carries built in, kept together so that a new host or code
// is a one-line change. None of them is a secret: all end up in addresses or on screen.
namespace launcher::builtin
{

inline constexpr std::string_view kMakerHost = "kavorin.ru";
inline constexpr std::string_view kServiceHost = "zumtrix.ru";
inline constexpr std::string_view kSocialHost = "vk.com";

inline constexpr std::string_view kAuthorProfilePath = "/kavorin_author";
inline constexpr std::string_view kReferralCode = "KAVORIN";

// The PRO page's Skype login and ICQ number are shown, never acted on: they live in the
// window's design with every other text it shows.

} // namespace launcher::builtin
