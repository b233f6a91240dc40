/*
 * Checks a PROXY header in the two steps in which it is read: proxy_header_rest judges the fixed
 * 16 bytes and says how many more to read, then read_proxy_header takes the whole and returns the
 * source address. The second repeats the checks of the first, so it can be called by itself.
 * Nothing is kept between calls.
 */
#include "server/proxy_protocol.h"

#include <array>
#include <cstdint>

#include <boost/asio/ip/address.hpp>

namespace vx {
namespace {

// The length is given because of the NUL inside: as a plain C string the signature would end after
// four bytes.
constexpr std::string_view kSignature("\r\n\r\n\0\r\nQUIT\n", 12);
constexpr unsigned kLocal = 0x20, kProxy = 0x21;
constexpr unsigned kUnspecified = 0x00, kTcpOverIpv4 = 0x11, kTcpOverIpv6 = 0x21;
// The source and destination addresses and ports of each family.
constexpr std::size_t kIpv4Block = 12, kIpv6Block = 36;

// Through unsigned char, so that bytes from 0x80 up do not turn negative and spoil the comparisons
// or the length.
unsigned byte(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

std::optional<std::size_t> fail(std::string& error, std::string_view why) {
  error = std::string(why);
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> proxy_header_rest(std::string_view start, std::string& error) {
  if (start.size() < kProxyHeaderStart || !start.starts_with(kSignature))
    return fail(error, "a trusted proxy's connection starts without a PROXY protocol v2 header");
  const unsigned command = byte(start, 12), family = byte(start, 13);
  // Big-endian: the bytes 0x01 and 0x2C give 256 + 44 = 300.
  const std::size_t rest = byte(start, 14) << 8 | byte(start, 15);
  if (command != kLocal && command != kProxy)
    return fail(error, "the PROXY header is not version 2 LOCAL or PROXY");
  std::size_t needed = 0;
  if (family == kTcpOverIpv4)
    needed = kIpv4Block;
  else if (family == kTcpOverIpv6)
    needed = kIpv6Block;
  else if (family != kUnspecified || command != kLocal)
    return fail(error, "the PROXY header is for neither TCP over IPv4 nor over IPv6");
  // Longer than the addresses is allowed, for extensions. The upper bound also protects the
  // caller, who reads this many bytes into a fixed array.
  if (rest < needed || rest > kMaxProxyHeaderRest)
    return fail(error, "the PROXY header's length does not fit its addresses");
  return rest;
}

std::optional<std::string> read_proxy_header(std::string_view header, std::string& error) {
  const std::optional<std::size_t> rest = proxy_header_rest(header, error);
  if (!rest) return std::nullopt;
  if (header.size() != kProxyHeaderStart + *rest) {
    error = "the PROXY header's length is not the length given";
    return std::nullopt;
  }
  if (byte(header, 12) == kLocal) return std::string();
  const std::string_view block = header.substr(kProxyHeaderStart);
  if (byte(header, 13) == kTcpOverIpv4) {
    boost::asio::ip::address_v4::bytes_type b{};
    // The source address comes first in the block, so its first 4 bytes (16 for IPv6) are the
    // client.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(block[i]);
    return boost::asio::ip::address_v4(b).to_string();
  }
  boost::asio::ip::address_v6::bytes_type b{};
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(block[i]);
  const boost::asio::ip::address_v6 v6(b);
  return v6.is_v4_mapped()
             ? boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string()
             : v6.to_string();
}

}  // namespace vx
