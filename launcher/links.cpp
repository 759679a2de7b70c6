#include "links.h"

#include "builtin_values.h"

#include <array>
#include <string_view>

namespace launcher
{
namespace
{

enum class Endpoint { Maker, Service, Social };

struct LinkRow {
    Link link;
    Endpoint endpoint;
    std::string_view path;
};

constexpr std::array kLinks{
    LinkRow{Link::MakerHome, Endpoint::Maker, "/"},
    LinkRow{Link::ProgramPage, Endpoint::Maker, "/bot_zumtrix/"},
    LinkRow{Link::QuennoPage, Endpoint::Maker, "/new_bot_quenno/"},
    LinkRow{Link::BarvikPage, Endpoint::Maker, "/bot_barvik/"},
    LinkRow{Link::TollimarPage, Endpoint::Maker, "/tollimar/"},
    LinkRow{Link::SpendraPage, Endpoint::Maker, "/spendra/"},
    LinkRow{Link::ContactPage, Endpoint::Maker, "/page_vk/"},
    LinkRow{Link::FaqPage, Endpoint::Maker, "/faq"},
    LinkRow{Link::Referral, Endpoint::Service, "/"},
    LinkRow{Link::AuthorProfile, Endpoint::Social, builtin::kAuthorProfilePath},
};

std::string_view hostOf(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::Maker: return builtin::kMakerHost;
    case Endpoint::Service: return builtin::kServiceHost;
    case Endpoint::Social: return builtin::kSocialHost;
    }
    return {};
}

} // namespace

std::string linkAddress(Link link)
{
    for (const LinkRow &row : kLinks) {
        if (row.link != link)
            continue;
        std::string address = "http://";
        address += hostOf(row.endpoint);
        address += row.path;
        if (link == Link::Referral) {
            address += "?ref=";
            address += builtin::kReferralCode;
        }
        return address;
    }
    return {};
}

} // namespace launcher
