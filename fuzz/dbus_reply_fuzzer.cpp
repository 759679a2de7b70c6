// The reader of a bus's replies on any bytes, as a bus that is not one may send them:
// it stops within what it was given and keeps to its own serial.
#include "startup/dbus_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte picks the call waited for, so that a reply to another one is met.
    if (size == 0)
        return 0;
    const std::uint32_t serial = data[0] % 4;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const dbusmessage::Scan scan = dbusmessage::scanForReply(bytes, serial);
    if (scan.read > bytes.size() || scan.reply.text.size() > bytes.size())
        std::abort();
    // What was read past is whole messages: read again from there, the same is found.
    const dbusmessage::Scan again = dbusmessage::scanForReply(bytes.substr(scan.read), serial);
    if (again.found != scan.found || again.read != 0 || again.reply.text != scan.reply.text)
        std::abort();
    return 0;
}
