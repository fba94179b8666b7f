#include "pixindex/background/marble.h"

namespace pixmoor {

namespace {

// Value noise on a lattice: a hash per lattice point, smoothed between the
// points. Values are 0..255; coordinates are in 1/256 of a lattice cell.
int LatticeValue(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

// Smoothstep weight for a fraction 0..255, result 0..256.
int Ease(int t) { return (t * t * (3 * 256 - 2 * t)) / (256 * 256); }

int SmoothNoise(int fx, int fy, uint32_t seed) {
  const int x = fx >> 8, y = fy >> 8;
  const int tx = Ease(fx & 0xFF), ty = Ease(fy & 0xFF);
  const int top = LatticeValue(x, y, seed) * (256 - tx) + LatticeValue(x + 1, y, seed) * tx;
  const int bottom = LatticeValue(x, y + 1, seed) * (256 - tx) + LatticeValue(x + 1, y + 1, seed) * tx;
  return (top * (256 - ty) + bottom * ty) >> 16;
}

// Four octaves, each half as strong and twice as fine: 0..255.
int Turbulence(int x, int y) {
  int sum = 0, weight = 128, total = 0;
  for (int octave = 0; octave < 4; ++octave) {
    const int scale = 40 >> octave;  // pixels per lattice cell
    sum += SmoothNoise(x * 256 / scale, y * 256 / scale, 7u + static_cast<uint32_t>(octave)) * weight;
    total += weight;
    weight /= 2;
  }
  return sum / total;
}

// A triangle wave 0..255..0 over a period of 512: the veins of the marble.
int Vein(int phase) {
  const int p = ((phase % 512) + 512) % 512;
  return p < 256 ? p : 511 - p;
}

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

PalettePicture MakeMarble() {
  PalettePicture picture;
  picture.width = MarbleWidth;
  picture.height = MarbleHeight;
  // Index 0 is near black, index 255 a deep crimson; green and blue stay low
  // so the white labels read well everywhere.
  for (int i = 0; i < 256; ++i) {
    picture.palette[i][0] = static_cast<uint8_t>(24 + i * 140 / 255);
    picture.palette[i][1] = static_cast<uint8_t>(4 + i * 18 / 255);
    picture.palette[i][2] = static_cast<uint8_t>(8 + i * 24 / 255);
  }
  picture.indices.resize(static_cast<size_t>(MarbleWidth) * MarbleHeight);
  for (int y = 0; y < MarbleHeight; ++y) {
    for (int x = 0; x < MarbleWidth; ++x) {
      // Diagonal bands, bent by the turbulence.
      const int phase = (x * 3 + y * 2) + Turbulence(x, y) * 5;
      const int vein = Vein(phase);
      const int shade = (vein * vein / 255) * 3 / 4 + Turbulence(x + 1000, y) / 4;
      picture.indices[static_cast<size_t>(y) * MarbleWidth + x] = static_cast<uint8_t>(shade > 255 ? 255 : shade);
    }
  }
  return picture;
}

std::string EncodeBmp8(const PalettePicture& picture) {
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) + 3) & ~3u;
  const uint32_t headerBytes = 14 + 40 + 256 * 4;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(picture.height);
  std::string out;
  out.reserve(headerBytes + imageBytes);
  out += "BM";
  PutLittleEndian(out, headerBytes + imageBytes, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, headerBytes, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, static_cast<uint32_t>(picture.width), 4);
  PutLittleEndian(out, static_cast<uint32_t>(picture.height), 4);
  PutLittleEndian(out, 1, 2);   // planes
  PutLittleEndian(out, 8, 2);   // bits per pixel
  PutLittleEndian(out, 0, 4);   // no compression
  PutLittleEndian(out, imageBytes, 4);
  PutLittleEndian(out, 4724, 4);  // 120 pixels per inch, in pixels per metre
  PutLittleEndian(out, 4724, 4);
  PutLittleEndian(out, 256, 4);  // colours used
  PutLittleEndian(out, 0, 4);
  for (const auto& entry : picture.palette) {
    out.push_back(static_cast<char>(entry[2]));
    out.push_back(static_cast<char>(entry[1]));
    out.push_back(static_cast<char>(entry[0]));
    out.push_back(0);
  }
  for (int y = picture.height - 1; y >= 0; --y) {
    const auto row = picture.indices.begin() + static_cast<long>(y) * picture.width;
    out.append(row, row + picture.width);
    out.append(rowBytes - static_cast<uint32_t>(picture.width), '\0');
  }
  return out;
}

}  // namespace pixmoor
