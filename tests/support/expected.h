#pragma once

// What the launcher is expected to hand out, written down apart from its own tables so
// that a slip in either shows: the web addresses of the link controls.

#include "launcher/builtin_values.h"

#include <string>
#include <string_view>

namespace e2e::expected
{

inline std::string web(std::string_view host, std::string_view pathAndQuery)
{
    return "http://" + std::string(host) + std::string(pathAndQuery);
}

inline const std::string kMakerHome = web(launcher::builtin::kMakerHost, "/");
inline const std::string kProgramPage = web(launcher::builtin::kMakerHost, "/bot_zumtrix/");
inline const std::string kQuennoPage = web(launcher::builtin::kMakerHost, "/new_bot_quenno/");
inline const std::string kBarvikPage = web(launcher::builtin::kMakerHost, "/bot_barvik/");
inline const std::string kTollimarPage = web(launcher::builtin::kMakerHost, "/tollimar/");
inline const std::string kSpendraPage = web(launcher::builtin::kMakerHost, "/spendra/");
inline const std::string kContactPage = web(launcher::builtin::kMakerHost, "/page_vk/");
inline const std::string kFaqPage = web(launcher::builtin::kMakerHost, "/faq");
inline const std::string kReferral =
    web(launcher::builtin::kServiceHost, "/?ref=" + std::string(launcher::builtin::kReferralCode));
inline const std::string kAuthorProfile =
    web(launcher::builtin::kSocialHost, launcher::builtin::kAuthorProfilePath);

} // namespace e2e::expected
