/*
 * Turns a peer's address into the string under which the limits per client count it, and into
 * readable text with a port. Both Key overloads end in the same two helpers, so a socket address
 * and its written form give the same key.
 */
#include "server/ClientAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace EncoreServer {

namespace {

std::string V4Key(const in_addr& a) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

std::string V6Key(const in6_addr& a) {
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
        in_addr v4{};
        std::memcpy(&v4, a.s6_addr + 12, 4);
        return V4Key(v4);
    }
    // Only the first 8 bytes are copied and the rest stay zero, so 2001:db8:1:2:3:4:5:6 becomes
    // "2001:db8:1:2::/64".
    in6_addr prefix{};
    std::memcpy(prefix.s6_addr, a.s6_addr, 8);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &prefix, text, sizeof text);
    return std::string(text) + "/64";
}

}  // namespace

std::string ClientAddress::Key(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return V4Key(reinterpret_cast<const sockaddr_in&>(address).sin_addr);
    }
    if (address.ss_family == AF_INET6) {
        return V6Key(reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
    }
    return "local";
}

std::string ClientAddress::Key(std::string_view text) {
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string s(text);
    in_addr v4{};
    if (inet_pton(AF_INET, s.c_str(), &v4) == 1) {
        return V4Key(v4);
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, s.c_str(), &v6) == 1) {
        return V6Key(v6);
    }
    return s;
}

std::string ClientAddress::Text(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    // Other address families leave the port 0 and the text empty.
    port = 0;
    if (address.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    return text;
}

}  // namespace EncoreServer
