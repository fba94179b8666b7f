// bmp2png: turns nphost's 24-bit BMP screenshots into PNG files, so the
// demo's pictures open anywhere.
//   bmp2png IN.bmp OUT.png
// Exit status: 0 written, 1 the BMP could not be read or the PNG written,
// 2 usage.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/nphost/bmp_reader.h"
#include "tools/png/png_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: bmp2png IN.bmp OUT.png\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream bytes;
  if (!in || !(bytes << in.rdbuf())) {
    std::fprintf(stderr, "bmp2png: cannot read %s\n", argv[1]);
    return 1;
  }
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::string error;
  if (!lmr::parseBmp24(bytes.str(), width, height, rgb, error)) {
    std::fprintf(stderr, "bmp2png: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!lmr::png::writeRgbPng(argv[2], width, height, rgb, error)) {
    std::fprintf(stderr, "bmp2png: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
