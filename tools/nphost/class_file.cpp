/*
 * Reads a class file front to back, in big-endian order, through a cursor whose overrun flag
 * sticks once set. After an overrun, reads yield zero and the cursor stays put, so callers check
 * the flag once after a group of reads. The constant pool keeps only Utf8 text and each Class
 * constant's name index; the other constants are skipped by their size. The header's class indices
 * and each member's name and descriptor indices are then resolved against that pool, and
 * everything after the methods is ignored. Method descriptors are checked separately, one field
 * type at a time.
 */
#include "tools/nphost/class_file.h"

#include <cstddef>

namespace lmr {
namespace {

// Constant pool kinds of format 45.
enum ConstantKind : uint8_t {
  ConstantUtf8 = 1,
  ConstantInteger = 3,
  ConstantFloat = 4,
  ConstantLong = 5,
  ConstantDouble = 6,
  ConstantClass = 7,
  ConstantString = 8,
  ConstantFieldRef = 9,
  ConstantMethodRef = 10,
  ConstantInterfaceMethodRef = 11,
  ConstantNameAndType = 12,
};

// bytes is held by reference, so the string must outlive the reader; at never passes bytes.size().
struct Reader {
  const std::string& bytes;
  std::size_t at = 0;
  bool overrun = false;

  // Because at never exceeds the size, the subtraction cannot wrap; once overrun is set every
  // later call fails, even for n of zero.
  bool has(std::size_t n) {
    if (bytes.size() - at < n) overrun = true;
    return !overrun;
  }
  // Big-endian, count at most 4: the bytes CA FE BA BE give 0xCAFEBABE; on overrun the result is 0
  // and at does not move.
  uint32_t take(int count) {
    if (!has(static_cast<std::size_t>(count))) return 0;
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at++]);
    return value;
  }
  uint16_t u2() { return static_cast<uint16_t>(take(2)); }
  uint32_t u4() { return take(4); }
  void skip(std::size_t n) {
    if (has(n)) at += n;
  }
};

// Entry 0, and the second slot that a Long or Double occupies, keep kind 0, which both lookups
// below refuse.
struct Constant {
  uint8_t kind = 0;
  uint16_t index = 0;  // a Class constant's name
  std::string text;    // a Utf8 constant's bytes
};

bool fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

// The stored count is one more than the entries, which are numbered from 1: a count of 3 holds
// entries 1 and 2.
bool readConstants(Reader& in, std::vector<Constant>& pool, std::string& error) {
  const uint16_t count = in.u2();
  pool.assign(count, Constant{});
  for (uint16_t i = 1; i < count && !in.overrun; ++i) {
    Constant& c = pool[i];
    c.kind = static_cast<uint8_t>(in.take(1));
    switch (c.kind) {
      case ConstantUtf8: {
        const uint16_t length = in.u2();
        // The raw bytes are kept undecoded; a short read leaves text empty and sets overrun
        // through skip.
        if (in.has(length)) c.text = in.bytes.substr(in.at, length);
        in.skip(length);
        break;
      }
      case ConstantClass:
      case ConstantString:
        c.index = in.u2();
        break;
      case ConstantInteger:
      case ConstantFloat:
      case ConstantFieldRef:
      case ConstantMethodRef:
      case ConstantInterfaceMethodRef:
      case ConstantNameAndType:
        // Integer and Float values and the reference kinds' two u2 indices are all 4 bytes.
        in.skip(4);
        break;
      case ConstantLong:
      case ConstantDouble:
        // Eight bytes that take two entries of the pool.
        in.skip(8);
        ++i;
        break;
      default:
        // When take(1) ran short it yields kind 0; that reaches here, and the end-of-data message
        // below is reported instead of an unknown kind.
        if (in.overrun) break;
        return fail(error, "constant " + std::to_string(i) + " is of kind " + std::to_string(c.kind) +
                               ", unknown to format 45");
    }
  }
  // Yields true without overrun; otherwise fail sets the message and the whole expression is
  // false.
  return !in.overrun || fail(error, "the constant pool runs past the end");
}

bool utf8At(const std::vector<Constant>& pool, uint16_t index, std::string& text) {
  if (index == 0 || index >= pool.size() || pool[index].kind != ConstantUtf8) return false;
  text = pool[index].text;
  return true;
}

// Two steps: the Class constant holds the index of the Utf8 constant that carries the name.
bool classAt(const std::vector<Constant>& pool, uint16_t index, std::string& name) {
  if (index == 0 || index >= pool.size() || pool[index].kind != ConstantClass) return false;
  return utf8At(pool, pool[index].index, name);
}

bool readMembers(Reader& in, const std::vector<Constant>& pool, std::vector<ClassMember>& members,
                 const char* what, std::string& error) {
  const uint16_t count = in.u2();
  for (uint16_t i = 0; i < count && !in.overrun; ++i) {
    ClassMember member;
    member.access = in.u2();
    const uint16_t name = in.u2();
    const uint16_t descriptor = in.u2();
    if (in.overrun) break;
    if (!utf8At(pool, name, member.name) || !utf8At(pool, descriptor, member.descriptor)) {
      // i counts from 0 in the class file's order.
      return fail(error, std::string(what) + " " + std::to_string(i) + " names no text constant");
    }
    const uint16_t attributes = in.u2();
    for (uint16_t a = 0; a < attributes && !in.overrun; ++a) {
      // Each attribute is a u2 name index and a u4 length; the body, a method's byte code
      // included, is skipped by that length.
      in.u2();
      in.skip(in.u4());
    }
    members.push_back(member);
  }
  return !in.overrun || fail(error, std::string("the ") + what + "s run past the end");
}

// One field type at `at`: a letter, "Lname;" or arrays of either.
bool fieldType(const std::string& d, std::size_t& at, char& letter) {
  // For "[[Ljava/lang/String;" at ends just past ';' and letter is '['; "L;" is refused for its
  // empty name.
  const std::size_t start = at;
  while (at < d.size() && d[at] == '[') ++at;
  if (at >= d.size()) return false;
  const char c = d[at++];
  if (c == 'L') {
    const std::size_t end = d.find(';', at);
    if (end == std::string::npos || end == at) return false;
    at = end + 1;
  } else if (std::string("BCDFIJSZ").find(c) == std::string::npos) {
    return false;
  }
  letter = d[start] == '[' ? '[' : c;
  return true;
}

}  // namespace

bool readClassFile(const std::string& bytes, ClassFile& out, std::string& error) {
  // out is reset first, so after a failure it holds only what was read before that point.
  out = ClassFile{};
  Reader in{bytes};
  if (in.u4() != 0xCAFEBABE) return fail(error, "no class file magic");
  out.minorVersion = in.u2();
  out.majorVersion = in.u2();
  std::vector<Constant> pool;
  if (!readConstants(in, pool, error)) return false;
  out.access = in.u2();
  const uint16_t thisClass = in.u2();
  const uint16_t superClass = in.u2();
  if (in.overrun) return fail(error, "the class header runs past the end");
  if (!classAt(pool, thisClass, out.name)) return fail(error, "the class names no class constant");
  // A base index of 0 means no base class, and superName stays empty.
  if (superClass != 0 && !classAt(pool, superClass, out.superName)) {
    return fail(error, "the base class names no class constant");
  }
  // The interface count, then two bytes per interface index; after an overrun u2 yields 0 and
  // nothing is skipped.
  in.skip(2 * static_cast<std::size_t>(in.u2()));  // interfaces
  return readMembers(in, pool, out.fields, "field", error) &&
         readMembers(in, pool, out.methods, "method", error);
}

// "(I[BLjava/lang/String;)Z" gives parameters "I[L" and result 'Z'; 'V' passes only as the last
// character, so "(V)V" is refused.
bool parseMethodDescriptor(const std::string& descriptor, std::string& parameters, char& result) {
  parameters.clear();
  if (descriptor.empty() || descriptor[0] != '(') return false;
  std::size_t at = 1;
  while (at < descriptor.size() && descriptor[at] != ')') {
    char letter = 0;
    if (!fieldType(descriptor, at, letter)) return false;
    parameters += letter;
  }
  // No closing ')' was found.
  if (at >= descriptor.size()) return false;
  ++at;
  if (at + 1 == descriptor.size() && descriptor[at] == 'V') {
    result = 'V';
    return true;
  }
  return fieldType(descriptor, at, result) && at == descriptor.size();
}

}  // namespace lmr
