// The PROXY protocol's version 2 header, which a load balancer in front of the server puts at
// the start of each connection to say whose it is. Only the binary version 2 is read, strictly,
// and only from the proxies the server is told to trust.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vx {

// The fixed part: the signature, version and command, family and transport, and the length of
// what follows.
inline constexpr std::size_t kProxyHeaderStart = 16;
// The most that may follow: a UNIX address and some room for extensions, which are skipped.
inline constexpr std::size_t kMaxProxyHeaderRest = 520;

// How many bytes follow the fixed part `start` (kProxyHeaderStart bytes), or nullopt, with `error`
// in one line, for anything but version 2, command LOCAL or PROXY, TCP over IPv4 or IPv6 (or
// unspecified with LOCAL), and a length within kMaxProxyHeaderRest that holds the addresses.
std::optional<std::size_t> proxy_header_rest(std::string_view start, std::string& error);

// The whole header: the client's address as text when the command is PROXY; an empty text for
// LOCAL (the proxy's own connection, a health check), where the peer's address stands.
std::optional<std::string> read_proxy_header(std::string_view header, std::string& error);

}  // namespace vx
