# 64-bit Windows: the test twin of the deliverables (build/win64).
set(LMR_MINGW_ARCH x86_64)
set(LMR_MINGW_ARCH_FLAGS "")
# 64-bit Windows has no CRTDLL.DLL: the twin's programs take MSVCRT.DLL.
set(LMR_C_RUNTIME msvcrt)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
