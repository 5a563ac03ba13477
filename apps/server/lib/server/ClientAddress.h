// Which client a connection or request comes from, for the limits per client: the whole IPv4
// address (also when written as an IPv4-mapped IPv6 address) and the /64 prefix of an IPv6
// address, the block one subscriber is usually given, so that rotating through it gains nothing.
#pragma once

#include <sys/socket.h>

#include <string>
#include <string_view>

namespace EncoreServer {

class ClientAddress {
public:
    static std::string Key(const sockaddr_storage& address);
    // `text` as the library reports a peer ("127.0.0.1", "::1"); unparsable text is its own key.
    static std::string Key(std::string_view text);
    // The numeric text of an address, and its port.
    static std::string Text(const sockaddr_storage& address, int& port);
};

}  // namespace EncoreServer
