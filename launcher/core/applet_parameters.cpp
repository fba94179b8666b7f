/*
 * Matches a page's name/value pairs against the two flag names, folding only A to Z so locale
 * plays no part. readAppletParameters walks the pairs in order and uses equalsIgnoringAsciiCase
 * twice: first on the value, then on the name.
 */
#include "launcher/core/applet_parameters.h"

namespace tmb {

namespace {

char foldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equalsIgnoringAsciiCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (foldAscii(*a) != foldAscii(*b)) return false;
  }
  // At least one string has ended here, and they are equal only if both ended together. So
  // "autostar" against "autostart" gives false.
  return *a == *b;
}

AppletParameters readAppletParameters(int argc, const char* const* names, const char* const* values) {
  AppletParameters parameters;
  if (names == nullptr || values == nullptr) return parameters;
  for (int i = 0; i < argc; ++i) {
    if (names[i] == nullptr || values[i] == nullptr) continue;
    if (!equalsIgnoringAsciiCase(values[i], "true")) continue;
    if (equalsIgnoringAsciiCase(names[i], "autostart")) parameters.autoStart = 1;
    if (equalsIgnoringAsciiCase(names[i], "canpersist")) parameters.canPersist = 1;
  }
  return parameters;
}

}  // namespace tmb
