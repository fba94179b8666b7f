// CAppletWindow: hooks the embed's window. It paints the applet icon,
// opens the launch menu on either mouse button and carries out the menu's
// commands.
#pragma once

#include "launcher/classes/class_window.h"

namespace tmb {

struct AppletInstance;

// The icon's resource id and where it is painted in the client area.
constexpr int AppletIconId = 130;
constexpr int AppletIconLeft = 5;
constexpr int AppletIconTop = 5;

class CAppletWindow : public CWnd {
 public:
  ~CAppletWindow() override;
  const MessageMap* GetMessageMap() const override;
  WNDPROC* GetSuperWndProcAddr() override { return &previousWindowProc; }

  // Opens the launch menu at a point of the client area; does nothing
  // without an owner record or once its launcher has ended.
  void ShowLaunchMenu(POINT client);

  WNDPROC previousWindowProc = nullptr;
  AppletInstance* owner = nullptr;

 private:
  void onPaint();
  void onButtonDown(LPARAM point);
  void onCommand(unsigned id);
};

}  // namespace tmb
