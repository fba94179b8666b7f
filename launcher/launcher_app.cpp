// The library's one application object: made when the library loads,
// ended when it unloads.
#include <windows.h>

#include "launcher/classes/class_app.h"

namespace tmb {

class CLauncherApp : public CWinApp {
 public:
  CLauncherApp() : CWinApp("NPTMB32") {}
};

CLauncherApp theApp;

}  // namespace tmb

// Static objects are constructed before this runs; the module handle lets
// the icon load from this library.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  tmb::CWinApp* app = tmb::AfxGetApp();
  if (app == nullptr) return TRUE;
  if (reason == DLL_PROCESS_ATTACH) {
    app->m_hInstance = module;
    return app->InitInstance() ? TRUE : FALSE;
  }
  if (reason == DLL_PROCESS_DETACH) app->ExitInstance();
  return TRUE;
}
