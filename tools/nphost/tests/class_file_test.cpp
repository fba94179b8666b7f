// nphost's class file reader: the built Lumora class as the runtime sees
// it, small hand-made classes, and files that are not whole or not of
// format 45, which it refuses with a reason and never reads past.
#include "tools/nphost/class_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lmr {
namespace {

// LMR_BINARY_DIR is joined to the path as an adjacent string literal, so the test reads the
// compiled class from the build tree.
const char* const LumoraClassPath = LMR_BINARY_DIR "/java/Lumora.class";

// A class file built by hand: the constant pool entries are added in
// order, numbered from 1.
struct ClassBuilder {
  std::string pool;
  // Entries handed out so far, which is also the last index used; file writes constants + 1 as the
  // pool count because the format numbers entries from 1.
  int constants = 0;
  // Everything after the interfaces count, set directly by the caller: the field count and fields,
  // then the method count and methods.
  std::string members;

  // Big-endian, keeping only the low 16 bits of v.
  static std::string u2(unsigned v) {
    return {static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
  }
  static std::string u4(unsigned v) { return u2(v >> 16) + u2(v & 0xFFFF); }

  // Tag 1, a two-byte length, then the bytes; the first constant added gets index 1.
  unsigned utf8(const std::string& text) {
    pool += '\x01' + u2(static_cast<unsigned>(text.size())) + text;
    return static_cast<unsigned>(++constants);
  }
  // Uses two entries, the text and then a tag-7 class constant pointing at it, and returns the
  // class's index.
  unsigned classNamed(const std::string& name) {
    const unsigned text = utf8(name);
    pool += '\x07' + u2(text);
    return static_cast<unsigned>(++constants);
  }
  // Adds a raw constant taking `slots` entries.
  void raw(const std::string& bytes, int slots = 1) {
    pool += bytes;
    constants += slots;
  }
  // Fields then methods: count, then per member access, name, descriptor
  // and one attribute of `attributeBytes` bytes.
  static std::string member(unsigned access, unsigned name, unsigned descriptor, unsigned attributeName,
                            const std::string& attributeBytes) {
    return u2(access) + u2(name) + u2(descriptor) + u2(1) + u2(attributeName) +
           u4(static_cast<unsigned>(attributeBytes.size())) + attributeBytes;
  }
  // Magic, minor 3, major, pool count and pool, access 0x20, this and super indices, no
  // interfaces, then members. No class attributes follow, so the file ends with its last method.
  std::string file(unsigned thisClass, unsigned superClass, unsigned major = 45) const {
    return u4(0xCAFEBABE) + u2(3) + u2(major) + u2(static_cast<unsigned>(constants + 1)) + pool + u2(0x20) +
           u2(thisClass) + u2(superClass) + u2(0) + members;
  }
};

// A small class: one field "count" I and one native method "run(IZ)V".
std::string smallClass(ClassBuilder& b) {
  // Indices: Small's text 1 and class 2, Plugin's text 3 and class 4, the long 5 and 6, then count
  // 7, I 8, run 9, (IZ)V 10 and Code 11.
  const unsigned self = b.classNamed("Small");
  const unsigned base = b.classNamed("netscape/plugin/Plugin");
  b.raw(std::string("\x05") + std::string(8, '\0'), 2);  // a long takes two entries
  const unsigned count = b.utf8("count");
  const unsigned intType = b.utf8("I");
  const unsigned run = b.utf8("run");
  const unsigned runType = b.utf8("(IZ)V");
  const unsigned code = b.utf8("Code");
  // The field is public final with a 3-byte attribute and the method public native with an empty
  // one, so the reader must skip attributes by their length.
  b.members = ClassBuilder::u2(1) + ClassBuilder::member(0x0011, count, intType, code, "abc") +
              ClassBuilder::u2(1) + ClassBuilder::member(0x0101, run, runType, code, "");
  return b.file(self, base);
}

TEST(ClassFile, ReadsTheBuiltLumoraClass) {
  std::ifstream in(LumoraClassPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty string means the class could not be read, and the path is printed.
  ASSERT_FALSE(bytes.empty()) << LumoraClassPath;
  ClassFile file;
  std::string error;
  ASSERT_TRUE(readClassFile(bytes, file, error)) << error;
  EXPECT_EQ(file.majorVersion, 45);
  EXPECT_EQ(file.minorVersion, 3);
  EXPECT_EQ(file.name, "Lumora");
  EXPECT_EQ(file.superName, "netscape/plugin/Plugin");
  std::vector<std::string> methods;
  for (const ClassMember& m : file.methods) {
    methods.push_back(m.name + m.descriptor + ((m.access & AccessNative) != 0 ? " native" : ""));
  }
  EXPECT_EQ(methods, (std::vector<std::string>{
                         "<init>()V",
                         "IsPlaying()Z native",
                         "Play()V native",
                         "StopPlay()V native",
                         "TotalFrames()I native",
                         "CurrentFrame()I native",
                         "GotoFrame(I)V native",
                         "Rewind()V",
                         "Back()V",
                         "Borward()V",
                         "PercentLoaded()I native",
                         "Pan(III)V native",
                         "Zoom(I)V native",
                         "SetZoomRect(IIII)V native",
                         "LMCommand(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                     }));
  ASSERT_EQ(file.fields.size(), 2u);
  EXPECT_EQ(file.fields[1].name, "panModePercent");

  // A file cut anywhere before the end of its methods is refused; the
  // class's own attributes after them are not read.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    ClassFile part;
    const bool read = readClassFile(bytes.substr(0, length), part, error);
    // A cut that still reads must hold every method; any cut before the methods end must fail.
    if (read) {
      EXPECT_EQ(part.methods.size(), file.methods.size()) << length;
    }
  }
}

TEST(ClassFile, ReadsMembersAndSkipsTheirAttributesAndWideConstants) {
  ClassBuilder b;
  ClassFile file;
  std::string error;
  ASSERT_TRUE(readClassFile(smallClass(b), file, error)) << error;
  EXPECT_EQ(file.name, "Small");
  ASSERT_EQ(file.fields.size(), 1u);
  EXPECT_EQ(file.fields[0].name, "count");
  EXPECT_EQ(file.fields[0].access, 0x0011);
  ASSERT_EQ(file.methods.size(), 1u);
  EXPECT_EQ(file.methods[0].descriptor, "(IZ)V");
}

TEST(ClassFile, RefusesFilesThatAreNotWholeFormat45Headers) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  };
  ClassBuilder small;
  const std::string good = smallClass(small);
  ClassBuilder handle;
  handle.classNamed("A");
  // After A's text 1 and class 2, this tag-15 entry is constant 3, which the error must name.
  handle.raw(std::string("\x0F\x01") + ClassBuilder::u2(1));  // a method handle
  ClassBuilder unnamed;
  const unsigned text = unnamed.utf8("A");
  std::string badMagic = good;
  badMagic[0] = 'X';
  // The unnamed builder's pool holds only text 1, so class index 1 is not a class, 9 is past the
  // pool and 0 is never an entry. The good file cut 3 bytes short loses part of its method's
  // attribute length.
  const Case cases[] = {
      {"empty", "", "no class file magic"},
      {"bad magic", badMagic, "no class file magic"},
      {"a later constant kind", handle.file(2, 0), "constant 3 is of kind 15, unknown to format 45"},
      {"the class is a text constant", unnamed.file(text, 0), "the class names no class constant"},
      {"the class is out of the pool", unnamed.file(9, 0), "the class names no class constant"},
      {"the class is constant 0", unnamed.file(0, 0), "the class names no class constant"},
      {"cut in the pool", good.substr(0, 20), "the constant pool runs past the end"},
      {"cut in the methods", good.substr(0, good.size() - 3), "the methods run past the end"},
  };
  for (const Case& c : cases) {
    ClassFile file;
    std::string error;
    EXPECT_FALSE(readClassFile(c.bytes, file, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// The parameters string holds one code per parameter, '[' for any array and 'L' for any object, so
// the long descriptor yields "LI[[".
TEST(ClassFile, ParsesMethodDescriptors) {
  struct Case {
    const char* descriptor;
    bool ok;
    const char* parameters;
    char result;
  };
  // The refused descriptors lack parentheses, lack a close, lack a result, have an empty or
  // unterminated class name, use an unknown code, give two results, or give an array with no
  // element type.
  const Case cases[] = {
      {"()V", true, "", 'V'},
      {"(IIII)V", true, "IIII", 'V'},
      {"()Z", true, "", 'Z'},
      {"(Ljava/lang/String;I[[Ljava/lang/Object;[I)Lnetscape/javascript/JSObject;", true, "LI[[", 'L'},
      {"", false, "", 0},
      {"V", false, "", 0},
      {"(I", false, "", 0},
      {"(I)", false, "", 0},
      {"(L;)V", false, "", 0},
      {"(Ljava/lang/String)V", false, "", 0},
      {"(Q)V", false, "", 0},
      {"()VV", false, "", 0},
      {"()[", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string parameters;
    char result = 0;
    EXPECT_EQ(parseMethodDescriptor(c.descriptor, parameters, result), c.ok) << c.descriptor;
    if (!c.ok) continue;
    EXPECT_EQ(parameters, c.parameters) << c.descriptor;
    EXPECT_EQ(result, c.result) << c.descriptor;
  }
}

}  // namespace
}  // namespace lmr
