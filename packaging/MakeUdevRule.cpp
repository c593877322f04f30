// Writes the device rule from the catalogue at build time, so the ids are
// never typed a second time:
//   ostrel_make_udev_rule <file>
#include <cstdio>
#include <fstream>
#include <string>

#include "devicelink/DeviceAccessRule.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ostrel_make_udev_rule <file>\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << ostrel::DeviceAccessRule::Text(ostrel::DeviceAccessRule::CatalogueIds());
    if (!out.flush()) {
      std::fprintf(stderr, "ostrel_make_udev_rule: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::perror("ostrel_make_udev_rule");
    return 1;
  }
  return 0;
}
