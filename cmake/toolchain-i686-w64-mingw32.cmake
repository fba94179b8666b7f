# 32-bit Windows: the deliverables (build/win32).
set(LMR_MINGW_ARCH i686)
# Everything in this tree runs on a Pentium (i586): no cmov, fcomi or SSE,
# which the toolchain's default (the Pentium Pro) would use. setjmp is the
# one-argument form that every C runtime DLL of 32-bit Windows exports
# (mingw-w64's default, _setjmp3, is MSVCRT.DLL's alone).
set(LMR_MINGW_ARCH_FLAGS "-march=pentium -DUSE_NO_MINGW_SETJMP_TWO_ARGS")
# The deliverables' C runtime: CRTDLL.DLL, part of every Windows 95 and NT
# (MSVCRT.DLL came later to Windows 95).
set(LMR_C_RUNTIME crtdll)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
