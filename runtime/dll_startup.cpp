// The entry point of our DLLs: static constructors when the library is
// loaded, its DllMain on every call, and its atexit list when it is
// unloaded (or when a failed load ends it at once).
#include <windows.h>

#include "runtime/exit_list.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved);

extern "C" __attribute__((force_align_arg_pointer)) BOOL WINAPI DllMainCRTStartup(HINSTANCE module, DWORD reason,
                                                                                  LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) lmr_runtime::runConstructors();
  BOOL result = DllMain(module, reason, reserved);
  if (reason == DLL_PROCESS_DETACH || (reason == DLL_PROCESS_ATTACH && !result)) lmr_runtime::runExitList();
  return result;
}
