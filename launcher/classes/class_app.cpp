/*
 * Tracks the most recently constructed application object.
 */
#include "launcher/classes/class_app.h"

namespace tmb {
namespace {

CWinApp* currentApp = nullptr;

}  // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) {
  currentApp = this;
}

CWinApp::~CWinApp() {
  // Cleared only while still current, so an older object's end keeps a newer one.
  if (currentApp == this) currentApp = nullptr;
}

CWinApp* AfxGetApp() {
  return currentApp;
}

}  // namespace tmb
