#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The few D-Bus messages the launcher sends and reads itself, before Qt's D-Bus is there:
// little-endian, as a bus on this machine speaks.
namespace dbusmessage
{

// A method call without arguments; `startsNothing` asks the bus not to start a program
// for a name no one owns.
std::string methodCall(std::uint32_t serial, std::string_view destination, std::string_view path,
                       std::string_view interface, std::string_view member, bool startsNothing = false);

struct Reply {
    bool returned = false; // a return, not an error
    std::string text;      // its first argument, where that is a string
};

struct Scan {
    enum class Found { Reply, NotYet, Broken };
    Found found = Found::NotYet;
    Reply reply;          // where found
    std::size_t read = 0; // the bytes of the whole messages before it, which were not it
};

// Reads the messages at the start of `data`, as a bus sent them, up to the reply to call
// `serial`: found, not yet whole, or bytes no bus would send (a message over 1 MiB among
// them). A bus may send anything: nothing is read past the message it is in.
Scan scanForReply(std::string_view data, std::uint32_t serial);

} // namespace dbusmessage
