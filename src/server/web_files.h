// The browser build served at /: a request's path as a file of the folder given, never one
// outside it, and only of the kinds the page is made of.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx {

struct WebFile {
  std::string path;          // on disk
  std::string content_type;  // as HTTP gives it
};

// nullopt for a path with "..", a hidden or unknown kind of file, a file that is not regular, or
// one whose real place (links followed) is outside `folder`. "/" is velixor.html.
std::optional<WebFile> find_web_file(const std::string& folder, std::string_view target);

// The page at / when no browser build is served.
std::string_view no_web_page();

}  // namespace vx
