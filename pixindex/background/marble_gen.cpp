// Writes the built-in background as a BMP file: marble_gen OUTPUT.bmp.
// Run by the build; compiled for the build machine even in Windows trees.
#include <cstdio>

#include "pixindex/background/marble.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: marble_gen OUTPUT.bmp\n");
    return 2;
  }
  const std::string bytes = pixmoor::EncodeBmp8(pixmoor::MakeMarble());
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) return 1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
