// velixor-icon: writes the program's icon as RGBA PNG files, one per size, drawn afresh at each.
// Usage: velixor-icon DIR SIZE... (writes DIR/SIZE.png)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/headless/png_writer.h"
#include "icon/ship_icon.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velixor-icon DIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 1 || size > 1024) {
      std::fprintf(stderr, "velixor-icon: bad size '%s'\n", argv[i]);
      return 2;
    }
    const std::string path = std::string(argv[1]) + "/" + argv[i] + ".png";
    const std::vector<std::uint32_t> icon = vx::ship_icon(size);
    if (!vx::write_argb_png(path, icon.data(), size, size)) {
      std::fprintf(stderr, "velixor-icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
