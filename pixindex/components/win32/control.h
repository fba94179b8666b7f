// The base of every component: a window at a place given in design units,
// its caption, visibility and enabled state, the events it raises, and the
// routing of the notifications its children send.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace components {

using Event = std::function<void()>;

// Left, top, width, height in units of the 120-ppi design.
struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Design units to screen pixels at the screen's resolution.
int Scaled(int designUnits);

// The top-level window a window belongs to (itself when it is one).
HWND TopLevelWindowOf(HWND hwnd);

class TForm;

class TControl {
 public:
  TControl(TControl* parent, std::string name, Bounds bounds, int id);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // Makes the window of this control and then of its children.
  void CreateWindows();

  const std::string& Name() const { return name_; }
  HWND Handle() const { return hwnd_; }
  int Id() const { return id_; }
  TControl* Parent() const { return parent_; }
  TForm* Form();
  const std::vector<TControl*>& Children() const { return children_; }
  TControl* FindById(int id);
  static TControl* FromHandle(HWND hwnd);

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  void SetFocus();
  const Bounds& DesignBounds() const { return bounds_; }
  RECT PixelRect() const;  // in the parent's client area
  // Places the control in pixels, for components aligned to their
  // parent's client area rather than placed in design units.
  void SetPixelRect(const RECT& rect);

  Event OnClick;
  Event OnExit;  // the input focus went to another control of the same form

  // Notifications from the parent window (WM_COMMAND, WM_DRAWITEM).
  virtual void Command(WORD code);
  virtual bool DrawItem(const DRAWITEMSTRUCT&) { return false; }
  // Paints what lies behind the rectangle `area` of this control's client
  // area (for transparent children): its colour and its pictures.
  virtual void PaintBackground(HDC dc, const RECT& area);
  // True for pictures, which lie beneath every other control of their
  // parent whatever the order the windows were made in.
  virtual bool StaysBeneath() const { return false; }

 protected:
  virtual HWND MakeWindow(HWND parentWindow, const RECT& rect) = 0;
  // Called once the control's own window exists, before its children's
  // windows are made: where aligned children get their places.
  virtual void Arrange() {}
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

  // A standard control class, subclassed so that its messages reach
  // WindowProc.
  HWND MakeStandard(HWND parentWindow, const RECT& rect, const char* className, DWORD style, DWORD exStyle);
  // A window of one of our own classes (registered on first use).
  HWND MakeOwn(HWND parentWindow, const RECT& rect, const char* className, DWORD style, DWORD exStyle,
               UINT classStyle = 0);
  HFONT Font();

  std::string caption_;
  bool visible_ = true;
  bool enabled_ = true;

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK OwnClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  TControl* parent_;
  std::string name_;
  Bounds bounds_;
  int id_;
  bool placedInPixels_ = false;
  RECT pixelRect_ = {0, 0, 0, 0};
  HWND hwnd_ = nullptr;
  WNDPROC baseProc_ = nullptr;
  std::vector<TControl*> children_;
};

}  // namespace components
