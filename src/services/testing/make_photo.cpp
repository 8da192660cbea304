// quill-make-photo: writes a photo file for the end-to-end tests and the picture benchmark (see
// photos.h): the marked picture as a JPEG, optionally stored on its side with an EXIF orientation,
// grained like a camera's, or cut short.
//
//   quill-make-photo FILE WIDTH HEIGHT [--orientation N] [--grain] [--cut PART]

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "services/testing/photos.h"

int main(int argc, char** argv) {
  auto usage = [] {
    std::cerr << "usage: quill-make-photo FILE WIDTH HEIGHT [--orientation 1-8] [--grain] [--cut PART]\n";
    return 2;
  };
  if (argc < 4) return usage();
  const std::string file = argv[1];
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  int orientation = 1;
  bool grain = false;
  double part = 1;
  for (int i = 4; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--grain") grain = true;
    else if (arg == "--orientation" && i + 1 < argc) orientation = std::atoi(argv[++i]);
    else if (arg == "--cut" && i + 1 < argc) part = std::atof(argv[++i]);
    else return usage();
  }
  if (width <= 0 || height <= 0 || orientation < 1 || orientation > 8 || part <= 0 || part > 1) return usage();
  std::string bytes = services::testing::cutShort(services::testing::photoJPEG(width, height, orientation, grain), part);
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  if (!out.flush()) {
    std::cerr << "quill-make-photo: cannot write " << file << "\n";
    return 1;
  }
  return 0;
}
