// The browser build's folder as the server serves it: only its own files of the page's kinds,
// whatever the path says.
#include "server/web_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vx {
namespace {

TEST(WebFiles, ServesOnlyThePagesOwnFilesOfKnownKinds) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folders.
  const fs::path root = fs::path(::testing::TempDir()) / ("web_" + std::to_string(::getpid()));
  fs::create_directories(root / "site" / "sub");
  for (const char* f : {"site/velixor.html", "site/velixor.wasm", "site/sub/a.js",
                        "site/.hidden.js", "site/notes.md", "secret.html"})
    std::ofstream(root / f) << "x";
  // The link has a servable name and lies inside the site, but leads outside it, so only a check
  // of where it ends can refuse it.
  fs::create_symlink(root / "secret.html", root / "site" / "out.html");
  const std::string site = (root / "site").string();

  struct Case {
    const char* target;
    const char* type;  // nullptr: not served
  };
  // A query is ignored when looking up the file. "/sub/../velixor.html" would end inside the site
  // and is still refused, so ".." is not simply resolved; "%2e%2e" is the same two dots
  // percent-encoded. A target must begin with exactly one slash.
  for (const Case& c :
       {Case{"/", "text/html; charset=utf-8"}, Case{"/?room=ABCDEFGH", "text/html; charset=utf-8"},
        Case{"/velixor.wasm", "application/wasm"},
        Case{"/sub/a.js", "text/javascript; charset=utf-8"}, Case{"/../secret.html", nullptr},
        Case{"/sub/../velixor.html", nullptr}, Case{"/out.html", nullptr},
        Case{"/.hidden.js", nullptr}, Case{"/notes.md", nullptr}, Case{"/sub", nullptr},
        Case{"/missing.html", nullptr}, Case{"/%2e%2e/secret.html", nullptr},
        Case{"velixor.html", nullptr}, Case{"//velixor.html", nullptr}}) {
    const std::optional<WebFile> file = find_web_file(site, c.target);
    if (c.type == nullptr) {
      EXPECT_FALSE(file) << c.target;
    } else {
      // ASSERT rather than EXPECT, because the next line reads through the optional.
      ASSERT_TRUE(file) << c.target;
      EXPECT_EQ(file->content_type, c.type) << c.target;
    }
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace vx
