// The PROXY v2 header a trusted proxy sends, read from any bytes the two ways the server reads
// it: the fixed part and then the length it gives, and the whole header at once. Nothing may
// crash or read out of bounds; both ways must agree; an address read must be an address.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/ip/address.hpp>

#include "server/proxy_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<std::string> whole = vx::read_proxy_header(input, error);
  const std::optional<std::size_t> rest =
      vx::proxy_header_rest(input.substr(0, std::min(size, vx::kProxyHeaderStart)), error);
  if (whole && (!rest || vx::kProxyHeaderStart + *rest != size)) __builtin_trap();
  if (rest &&
      (*rest > vx::kMaxProxyHeaderRest || (vx::kProxyHeaderStart + *rest == size && !whole)))
    __builtin_trap();
  if (whole && !whole->empty()) {
    boost::system::error_code ec;
    boost::asio::ip::make_address(*whole, ec);
    if (ec) __builtin_trap();
  }
  return 0;
}
