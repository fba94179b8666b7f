#include "player/host/win32/java_class_file.h"

#include <cstring>

namespace lmr {
namespace {

// The longest library path taken, in characters.
constexpr DWORD MaxModulePath = 512;

// The class file's path: the module's folder and the file name; false when
// the module's own path cannot be read whole.
bool classFilePath(HMODULE module, char (&path)[MaxModulePath + 16]) {
  const DWORD length = GetModuleFileNameA(module, path, MaxModulePath);
  if (length == 0 || length >= MaxModulePath) return false;
  char* slash = std::strrchr(path, '\\');
  if (slash == nullptr) return false;
  std::strcpy(slash + 1, JavaClassFileName);
  return true;
}

}  // namespace

bool writeClassFileBesideLibrary(HMODULE module) {
  char path[MaxModulePath + 16];
  if (!classFilePath(module, path)) return false;
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return false;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(JavaClassResourceId), JavaClassResourceType);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  const DWORD size = found != nullptr ? SizeofResource(module, found) : 0;
  if (bytes == nullptr || size == 0) return false;
  // CREATE_NEW: a file that appeared meanwhile is never overwritten.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool whole = WriteFile(file, bytes, size, &written, nullptr) && written == size;
  const bool closed = CloseHandle(file);
  if (whole && closed) return true;
  DeleteFileA(path);
  return false;
}

}  // namespace lmr
