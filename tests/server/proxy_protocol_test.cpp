// The PROXY protocol v2 header as a trusted proxy sends it, and every way one may be wrong.
#include "server/proxy_protocol.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kSignature("\r\n\r\n\0\r\nQUIT\n", 12);

// A header: command byte, family byte, the length it claims, and what follows.
std::string header(unsigned command, unsigned family, std::size_t length, const std::string& rest) {
  std::string h = kSignature;
  h += static_cast<char>(command);
  h += static_cast<char>(family);
  h += static_cast<char>(length >> 8);
  h += static_cast<char>(length & 0xff);
  return h + rest;
}

// The source, the destination, their ports.
const std::string kIpv4Block("\x7f\x00\x71\x07\x7f\x00\x00\x01\x1f\x90\x21\xca", 12);
std::string ipv6_block(const std::string& source) {
  return source + std::string(16, '\0') + std::string("\x1f\x90\x21\xca", 4);
}
const std::string kIpv6Source("\x20\x01\x0d\xb8" + std::string(11, '\0') + "\x01");
const std::string kMappedSource(std::string(10, '\0') + "\xff\xff\x7f\x33\x64\x05");

TEST(ProxyProtocol, ReadsTheClientsAddressOrNoneForLocal) {
  struct Case {
    std::string header, address;
  };
  const Case cases[] = {
      {header(0x21, 0x11, 12, kIpv4Block), "127.0.113.7"},
      {header(0x21, 0x21, 36, ipv6_block(kIpv6Source)), "2001:db8::1"},
      {header(0x21, 0x21, 36, ipv6_block(kMappedSource)), "127.51.100.5"},
      // Extensions after the addresses are skipped.
      {header(0x21, 0x11, 16, kIpv4Block + std::string("\x04\x00\x01\x00", 4)), "127.0.113.7"},
      {header(0x20, 0x00, 0, ""), ""},
      {header(0x20, 0x11, 12, kIpv4Block), ""},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<std::size_t> rest = vx::proxy_header_rest(c.header, error);
    ASSERT_TRUE(rest) << error;
    EXPECT_EQ(vx::kProxyHeaderStart + *rest, c.header.size());
    const std::optional<std::string> address = vx::read_proxy_header(c.header, error);
    ASSERT_TRUE(address) << error;
    EXPECT_EQ(*address, c.address);
  }
}

TEST(ProxyProtocol, RefusesAnythingElse) {
  std::string bad_signature = header(0x21, 0x11, 12, kIpv4Block);
  bad_signature[4] = 'x';
  const std::string refused[] = {
      "",
      "GET / HTTP/1.1\r\nHost: x\r\n\r\n",
      "PROXY TCP4 127.0.113.7 127.0.0.1 8080 8650\r\n",  // version 1, text
      bad_signature,
      header(0x11, 0x11, 12, kIpv4Block),               // version 1 in the binary form
      header(0x22, 0x11, 12, kIpv4Block),               // no such command
      header(0x21, 0x12, 12, kIpv4Block),               // UDP
      header(0x21, 0x31, 216, std::string(216, 'a')),   // a UNIX socket's
      header(0x21, 0x00, 0, ""),                        // PROXY without an address
      header(0x21, 0x11, 8, kIpv4Block.substr(0, 8)),   // shorter than its addresses
      header(0x21, 0x21, 12, kIpv4Block),               // an IPv4 block for IPv6
      header(0x21, 0x11, 0xffff, kIpv4Block),           // beyond the bound
      header(0x21, 0x11, 12, kIpv4Block + "extra"),     // longer than it says
      header(0x21, 0x11, 12, kIpv4Block.substr(0, 6)),  // cut short
  };
  for (const std::string& h : refused) {
    std::string error;
    EXPECT_FALSE(vx::read_proxy_header(h, error)) << testing::PrintToString(h);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
