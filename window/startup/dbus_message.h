#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The few pieces of D-Bus the launcher reads and writes itself, before Qt's D-Bus is
// there: the addresses the environment names, and messages, little-endian, as a bus on
// this machine speaks.
namespace dbusmessage
{

// The value of `key` in an address ("unix:path=/run/user/1000/bus,guid=..."), its %xx
// escapes undone; empty where the address has none.
std::string addressPart(std::string_view address, std::string_view key);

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
