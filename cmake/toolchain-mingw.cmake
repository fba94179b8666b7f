# Cross-compiling for Windows with the POSIX-threads flavour of mingw-w64
# (GoogleTest needs std::mutex, which the win32 flavour lacks; the
# deliverables link neither flavour's runtime, see runtime/). Included by
# the per-architecture files, which set first LMR_MINGW_ARCH, its compiler
# flags (LMR_MINGW_ARCH_FLAGS) and the deliverables' C runtime DLL
# (LMR_C_RUNTIME):
#   i686   the deliverables (build/win32)
#   x86_64 their test twin (build/win64): the same sources, which 64-bit
#          Wine starts natively where 32-bit code is emulated
if(NOT LMR_MINGW_ARCH MATCHES "^(i686|x86_64)$")
  message(FATAL_ERROR "LMR_MINGW_ARCH must be i686 or x86_64, not '${LMR_MINGW_ARCH}'")
endif()
set(triple ${LMR_MINGW_ARCH}-w64-mingw32)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LMR_MINGW_ARCH})

set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# C++ in these trees has no run-time type information: the deliverables
# link no C++ runtime library to carry it (runtime/), and the tests and
# tools built beside them derive from the same classes, so they go
# without it too. Nothing here asks an object's type. C code (libjpeg)
# takes the C runtime DLL's own stdio, not mingw-w64's replacement, which
# lives in a library the deliverables do not link.
set(CMAKE_C_FLAGS_INIT "${LMR_MINGW_ARCH_FLAGS} -D__USE_MINGW_ANSI_STDIO=0")
set(CMAKE_CXX_FLAGS_INIT "${LMR_MINGW_ARCH_FLAGS} -fno-rtti")
set(CMAKE_ASM_FLAGS_INIT "${LMR_MINGW_ARCH_FLAGS}")

# Test executables run under Wine through our wrapper, which picks the
# loader for the architecture.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh ${LMR_MINGW_ARCH})
unset(triple)
