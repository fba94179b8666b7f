#include "launcher/applet_window.h"

#include "launcher/applet_launcher.h"
#include "launcher/applet_library.h"
#include "launcher/classes/class_app.h"
#include "launcher/classes/class_menu.h"
#include "launcher/classes/class_paint.h"
#include "launcher/core/launch_command.h"

namespace tmb {
namespace {

// The product's home page; the browser decides where it opens.
constexpr const char* HomePageUrl = "http://www.orvane.example/tamble/";

// Client coordinates of a mouse message, sign-extended.
POINT pointOf(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

CAppletWindow::~CAppletWindow() {
  // The replaced procedure lives in this class's field: unhook while it is
  // still here.
  UnsubclassWindow();
}

const MessageMap* CAppletWindow::GetMessageMap() const {
  static const auto command = [](CWnd& w, WPARAM wParam, LPARAM) -> LRESULT {
    static_cast<CAppletWindow&>(w).onCommand(LOWORD(wParam));
    return 0;
  };
  static const auto buttonDown = [](CWnd& w, WPARAM, LPARAM lParam) -> LRESULT {
    static_cast<CAppletWindow&>(w).onButtonDown(lParam);
    return 0;
  };
  static const MessageMapEntry entries[] = {
      {WM_PAINT, 0,
       [](CWnd& w, WPARAM, LPARAM) -> LRESULT {
         static_cast<CAppletWindow&>(w).onPaint();
         return 0;
       }},
      {WM_LBUTTONDOWN, 0, buttonDown},
      {WM_RBUTTONDOWN, 0, buttonDown},
      {WM_COMMAND, CmdLaunch, command},
      {WM_COMMAND, CmdAbout, command},
      {WM_COMMAND, CmdHomePage, command},
      {WM_COMMAND, CmdApprove, command},
      {WM_COMMAND, CmdApproveThenLaunch, command},
      {WM_COMMAND, CmdVerify, command},
      {WM_COMMAND, CmdVerifyThenLaunch, command},
  };
  static const MessageMap map{CWnd::GetMessageMap(), entries,
                              static_cast<int>(sizeof entries / sizeof entries[0])};
  return &map;
}

// The window's own procedure paints first (background, anything of the
// browser's), then the icon goes on top.
void CAppletWindow::onPaint() {
  CPaintDC dc(*this);
  Default();
  CWinApp* app = AfxGetApp();
  HICON icon = app != nullptr ? LoadIconA(app->m_hInstance, MAKEINTRESOURCEA(AppletIconId)) : nullptr;
  if (dc.m_hDC != nullptr && icon != nullptr) DrawIcon(dc.m_hDC, AppletIconLeft, AppletIconTop, icon);
}

void CAppletWindow::onButtonDown(LPARAM point) {
  Default();
  ShowLaunchMenu(pointOf(point));
}

void CAppletWindow::ShowLaunchMenu(POINT client) {
  if (owner == nullptr || owner->launcher == nullptr) return;
  clearModes(owner->launcher->modes);
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  for (const LaunchMenuItem& item : LaunchMenuItems) {
    if (item.text == nullptr) {
      menu.AppendMenu(MF_SEPARATOR);
    } else {
      menu.AppendMenu(MF_STRING, item.id, item.text);
    }
  }
  if (!ClientToScreen(client)) return;
  // Either button picks an item; the command arrives as WM_COMMAND once
  // tracking has ended, and the menu is destroyed with its object.
  menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, client.x, client.y, *this);
}

void CAppletWindow::onCommand(unsigned id) {
  if (owner == nullptr) return;
  if (id == CmdAbout) {
    MessageBoxA(nullptr, "Tamble Plug-In 1.5", "Orvane Tamble(TM)", MB_OK);
    return;
  }
  if (id == CmdHomePage) {
    // An empty target, not a missing one: the browser picks the window.
    browserGetUrl(owner->npp, HomePageUrl, "");
    return;
  }
  CAppletLauncher* launcher = owner->launcher;
  if (launcher != nullptr && selectModeCommand(launcher->modes, id)) launcher->Launch();
}

}  // namespace tmb
