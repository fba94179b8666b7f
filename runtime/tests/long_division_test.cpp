// The 64-bit division that 32-bit deliverables use in place of the
// compiler's runtime, against the native division, on the cases where
// each of its paths turns: 32-bit and wider divisors, quotients at the
// 32-bit boundary, the normalisation's correction step, and signs.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "runtime/long_division.h"

namespace {

void expectUnsigned(uint64_t numerator, uint64_t divisor) {
  uint64_t remainder = 0;
  EXPECT_EQ(lmrDivideUnsigned64(numerator, divisor, &remainder), numerator / divisor)
      << numerator << " / " << divisor;
  EXPECT_EQ(remainder, numerator % divisor) << numerator << " % " << divisor;
}

void expectSigned(int64_t numerator, int64_t divisor) {
  int64_t remainder = 0;
  EXPECT_EQ(lmrDivideSigned64(numerator, divisor, &remainder), numerator / divisor)
      << numerator << " / " << divisor;
  EXPECT_EQ(remainder, numerator % divisor) << numerator << " % " << divisor;
}

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

TEST(LongDivision, UnsignedEdges) {
  const uint64_t values[] = {0,
                             1,
                             2,
                             3,
                             7,
                             0xFFFFFFFFu,
                             0x100000000ull,
                             0x100000001ull,
                             0x1FFFFFFFFull,
                             0x80000000ull,
                             0x7FFFFFFFFFFFFFFFull,
                             0x8000000000000000ull,
                             0xFFFFFFFF00000000ull,
                             0xFFFFFFFF7FFFFFFFull,
                             0x00000001FFFFFFFEull,
                             0x123456789ABCDEF0ull,
                             kMax - 1,
                             kMax};
  for (uint64_t numerator : values) {
    for (uint64_t divisor : values) {
      if (divisor != 0) expectUnsigned(numerator, divisor);
    }
  }
}

TEST(LongDivision, SignedEdges) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMaxSigned = std::numeric_limits<int64_t>::max();
  const int64_t values[] = {0, 1, -1, 2, -2, 7, -7, 0x7FFFFFFF, -0x80000000ll, 0x100000000ll, -0x100000000ll,
                            0x123456789ABCll, -0x123456789ABCll, kMaxSigned, kMin + 1, kMin};
  for (int64_t numerator : values) {
    for (int64_t divisor : values) {
      // kMin / -1 overflows in C as well.
      if (divisor != 0 && !(numerator == kMin && divisor == -1)) expectSigned(numerator, divisor);
    }
  }
}

// Random operands of every width pair, so divisors just above 32 bits and
// numerators just below a multiple of them meet the correction step.
TEST(LongDivision, RandomWidths) {
  std::mt19937_64 random(20261213);
  for (int numeratorBits = 1; numeratorBits <= 64; ++numeratorBits) {
    for (int divisorBits = 1; divisorBits <= 64; ++divisorBits) {
      for (int i = 0; i < 20; ++i) {
        uint64_t numerator = random() >> (64 - numeratorBits);
        uint64_t divisor = (random() >> (64 - divisorBits)) | (uint64_t{1} << (divisorBits - 1));
        expectUnsigned(numerator, divisor);
        expectUnsigned(divisor * (numerator >> (divisorBits / 2)) - 1 + (divisor == 1), divisor);
        expectSigned(static_cast<int64_t>(numerator), -static_cast<int64_t>(divisor >> 1 | 1));
      }
    }
  }
}

TEST(LongDivision, RemainderIsOptional) {
  EXPECT_EQ(lmrDivideUnsigned64(100, 7, nullptr), 14u);
  EXPECT_EQ(lmrDivideSigned64(-100, 7, nullptr), -14);
}

}  // namespace
