/*
 * Turns a request's target into a file in two stages. The text of the path is checked first, so a
 * malformed one is refused before the disk is touched; then links are resolved in both the folder
 * and the file, and the two real paths are compared. Each refusal gives the same nullopt, so a
 * caller cannot tell a missing file from a forbidden one.
 */
#include "server/web_files.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace vx {
namespace {

struct ContentType {
  std::string_view extension, type;
};

constexpr std::array<ContentType, 11> kContentTypes = {{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".data", "application/octet-stream"},
    {".txt", "text/plain; charset=utf-8"},
}};

bool is_file_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_' || c == '/';
}

}  // namespace

std::optional<WebFile> find_web_file(const std::string& folder, std::string_view target) {
  namespace fs = std::filesystem;
  // Without a query or fragment the search gives npos and substr keeps it all; "/app.js?v=2"
  // becomes "/app.js".
  std::string_view path = target.substr(0, target.find_first_of("?#"));
  if (path == "/") path = "/velixor.html";
  if (path.empty() || path[0] != '/' || path.size() > 200) return std::nullopt;
  path.remove_prefix(1);
  // '%' is not in the set, so an escaped path is refused, not decoded.
  for (char c : path)
    if (!is_file_char(c)) return std::nullopt;
  // No "..", no hidden files, no empty parts.
  if (path.empty() || path.front() == '.' || path.find("/.") != std::string_view::npos ||
      path.find("//") != std::string_view::npos || path.back() == '/')
    return std::nullopt;
  const fs::path name(path);
  const ContentType* kind = nullptr;
  for (const ContentType& t : kContentTypes)
    if (name.extension() == t.extension) kind = &t;
  if (kind == nullptr) return std::nullopt;
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return std::nullopt;
  // Fails for a file that does not exist, which ends as nullopt below.
  const fs::path real = fs::canonical(root / name, ec);
  if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
  // Compares whole path parts, not characters: with the root /srv/web, /srv/web2/a.js stops at
  // "web2" and is refused.
  const auto [end, _] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (end != root.end()) return std::nullopt;
  return WebFile{real.string(), std::string(kind->type)};
}

std::string_view no_web_page() {
  return "<!doctype html>\n<html lang=\"en\"><meta "
         "charset=\"utf-8\"><title>velixor-server</title>\n"
         "<p>This velixor-server plays online games; it serves no browser build.</p>\n"
         "<p>Build the page with <code>cmake --preset web &amp;&amp; cmake --build --preset "
         "web</code> and start the server with <code>velixor-server --web build-web</code>, or "
         "play with <code>velixor --join CODE --server ws://HOST:PORT</code>.</p>\n</html>\n";
}

}  // namespace vx
