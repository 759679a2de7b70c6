// The launcher's own reading of D-Bus on any bytes: as the environment may name a bus
// (an address), and as a bus that is not one may answer (a reply). Each stops within what
// it was given; the reply reader keeps to its own serial.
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

    for (const std::string_view key : {"path", "abstract", "host", "port", "runtime"}) {
        if (dbusmessage::addressPart(bytes, key).size() > bytes.size())
            std::abort();
    }

    const dbusmessage::Scan scan = dbusmessage::scanForReply(bytes, serial);
    if (scan.read > bytes.size() || scan.reply.text.size() > bytes.size())
        std::abort();
    // What was read past is whole messages: read again from there, the same is found.
    const dbusmessage::Scan again = dbusmessage::scanForReply(bytes.substr(scan.read), serial);
    if (again.found != scan.found || again.read != 0 || again.reply.text != scan.reply.text)
        std::abort();
    return 0;
}
