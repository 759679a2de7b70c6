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

// Shown on the PRO edition page.
inline constexpr std::string_view kSkypeLogin = "kavorin.programs";
inline constexpr std::string_view kIcqNumber = "612345789";

} // namespace launcher::builtin
