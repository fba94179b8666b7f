// CWinApp: the one application object of a module. Constructing it makes
// it the module's current application; it lives as long as the module.
#pragma once

#include <windows.h>

namespace tmb {

class CWinApp {
 public:
  explicit CWinApp(const char* appName = nullptr);
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;
  virtual ~CWinApp();

  // Called when the module is loaded into a process and before it leaves.
  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return 0; }

  HINSTANCE m_hInstance = nullptr;
  const char* m_pszAppName;
};

// The module's application object, or none before it is made or after it
// is gone.
CWinApp* AfxGetApp();

}  // namespace tmb
