// The two embed parameters of an applet. Names and values are compared
// ignoring the case of ASCII letters; only the value "true" sets a flag,
// any other value leaves it as it was, and other names are ignored.
#pragma once

#include <cstdint>

namespace tmb {

struct AppletParameters {
  std::int32_t autoStart = 0;
  std::int32_t canPersist = 0;  // kept, read by nothing further
};

// Reads argc name/value pairs in page order; null names or values are
// skipped.
AppletParameters readAppletParameters(int argc, const char* const* names, const char* const* values);

// ASCII-only case folding, whatever the system's locale.
bool equalsIgnoringAsciiCase(const char* a, const char* b);

}  // namespace tmb
