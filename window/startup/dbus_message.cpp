#include "startup/dbus_message.h"

#include <algorithm>

namespace dbusmessage
{
namespace
{

void appendNumber(std::string &to, std::size_t number)
{
    for (int byte = 0; byte < 4; ++byte)
        to += static_cast<char>((number >> (8 * byte)) & 0xFF);
}

std::uint32_t numberAt(std::string_view from, std::size_t at)
{
    std::uint32_t number = 0;
    for (int byte = 3; byte >= 0; --byte)
        number = (number << 8) | static_cast<unsigned char>(from[at + static_cast<std::size_t>(byte)]);
    return number;
}

constexpr std::size_t alignedTo(std::size_t at, std::size_t boundary)
{
    return (at + boundary - 1) / boundary * boundary;
}

constexpr std::size_t kLargestMessage = std::size_t{1} << 20;

} // namespace

std::string methodCall(std::uint32_t serial, std::string_view destination, std::string_view path,
                       std::string_view interface, std::string_view member, bool startsNothing)
{
    std::string fields;
    const auto field = [&fields](char code, char type, std::string_view value) {
        fields.resize(alignedTo(fields.size(), 8), '\0');
        fields += {code, '\x01', type, '\0'};
        appendNumber(fields, value.size());
        fields += value;
        fields += '\0';
    };
    field('\x01', 'o', path);
    field('\x06', 's', destination);
    field('\x02', 's', interface);
    field('\x03', 's', member);
    std::string message{'l', '\x01', startsNothing ? '\x02' : '\0', '\x01'};
    appendNumber(message, 0); // no body
    appendNumber(message, serial);
    appendNumber(message, fields.size());
    message += fields;
    message.resize(alignedTo(message.size(), 8), '\0');
    return message;
}

std::string addressPart(std::string_view address, std::string_view key)
{
    std::string_view rest = address.substr(address.find(':') + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find(',');
        const std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (pair.size() <= key.size() || pair.substr(0, key.size()) != key || pair[key.size()] != '=')
            continue;
        const auto digit = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        std::string value;
        const std::string_view raw = pair.substr(key.size() + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '%' && i + 2 < raw.size() && digit(raw[i + 1]) >= 0 && digit(raw[i + 2]) >= 0) {
                value += static_cast<char>(digit(raw[i + 1]) * 16 + digit(raw[i + 2]));
                i += 2;
            } else {
                value += raw[i];
            }
        }
        return value;
    }
    return {};
}

Scan scanForReply(std::string_view data, std::uint32_t serial)
{
    Scan scan;
    while (data.size() - scan.read >= 16) {
        const std::string_view message = data.substr(scan.read);
        if (message[0] != 'l') {
            scan.found = Scan::Found::Broken;
            return scan;
        }
        const std::size_t fieldsEnd = 16 + std::size_t{numberAt(message, 12)};
        const std::size_t bodyAt = alignedTo(fieldsEnd, 8);
        const std::size_t end = bodyAt + numberAt(message, 4);
        if (end > kLargestMessage) {
            scan.found = Scan::Found::Broken;
            return scan;
        }
        if (message.size() < end)
            return scan;
        std::uint32_t repliesTo = 0;
        std::string_view signature;
        // Each field read only as far as the fields go.
        for (std::size_t at = 16; at + 4 <= fieldsEnd; at = alignedTo(at, 8)) {
            const char code = message[at];
            const std::size_t typeLength = static_cast<unsigned char>(message[at + 1]);
            const std::string_view type = message.substr(at + 2, typeLength);
            at += 3 + typeLength;
            if (type == "g" && at < fieldsEnd) {
                const std::size_t length = static_cast<unsigned char>(message[at]);
                if (code == '\x08')
                    signature = message.substr(at + 1, std::min(length, fieldsEnd - at - 1));
                at += 1 + length + 1;
            } else if ((type == "u" || type == "s" || type == "o") && alignedTo(at, 4) + 4 <= fieldsEnd) {
                at = alignedTo(at, 4);
                const std::uint32_t value = numberAt(message, at);
                if (type == "u" && code == '\x05')
                    repliesTo = value;
                at += type == "u" ? 4 : 4 + std::size_t{value} + 1;
            } else {
                scan.found = Scan::Found::Broken;
                return scan;
            }
            if (at > fieldsEnd) {
                scan.found = Scan::Found::Broken;
                return scan;
            }
        }
        if (repliesTo == serial) {
            scan.found = Scan::Found::Reply;
            scan.reply.returned = message[1] == '\x02';
            if (signature.starts_with('s') && bodyAt + 4 <= end)
                scan.reply.text = std::string(message.substr(
                    bodyAt + 4, std::min<std::size_t>(numberAt(message, bodyAt), end - bodyAt - 4)));
            return scan;
        }
        scan.read += end;
    }
    return scan;
}

} // namespace dbusmessage
