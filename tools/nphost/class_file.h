// What nphost's small Java runtime reads of a class file: the format
// version, the class and its base class, and the fields and methods with
// their descriptors and access flags. Byte code is not read: the runtime
// runs natives through the plug-in and knows the few Java bodies it needs
// by name (java_runtime.h). Any byte string is taken; one that is not a
// whole class header is refused with a reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lmr {

constexpr uint16_t AccessPublic = 0x0001;
constexpr uint16_t AccessPrivate = 0x0002;
constexpr uint16_t AccessNative = 0x0100;

struct ClassMember {
  std::string name;
  std::string descriptor;
  uint16_t access = 0;
};

struct ClassFile {
  uint16_t minorVersion = 0;
  uint16_t majorVersion = 0;
  uint16_t access = 0;
  std::string name;       // "pkg/Name"
  std::string superName;  // empty for a class without one
  std::vector<ClassMember> fields;
  std::vector<ClassMember> methods;
};

// Reads the header of a class file up to the end of its methods. Only the
// constant kinds of format 45 are known; a later kind is refused.
bool readClassFile(const std::string& bytes, ClassFile& out, std::string& error);

// A method descriptor's parameters, one letter each ('I', 'Z', ... and 'L'
// for any object or '[' for any array), and its result letter ('V' for
// none); false for a descriptor that is not one.
bool parseMethodDescriptor(const std::string& descriptor, std::string& parameters, char& result);

}  // namespace lmr
