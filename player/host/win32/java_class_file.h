// The page script class as a file: browsers whose Java looks for a
// plug-in's classes beside the plug-in find "Lumora.class" there, written
// from the library's own resource the first time it is missing.
#pragma once

#include <windows.h>

namespace lmr {

// The class file's resource: id 108 of type "JavaClass".
constexpr int JavaClassResourceId = 108;
constexpr const char* JavaClassResourceType = "JavaClass";
constexpr const char* JavaClassFileName = "Lumora.class";

// Writes the class resource of `module` to "Lumora.class" in the module's
// folder when no file of that name is there. Nothing is written when the
// module's path cannot be read (or is longer than 512 characters), when
// the resource is missing or when the file cannot be created; a file
// that could not be written whole is removed again, so no later session
// finds half a class. True when a file was written.
bool writeClassFileBesideLibrary(HMODULE module);

}  // namespace lmr
