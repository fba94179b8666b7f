// The standard components: panel, label, push button, check box, edit
// field, memo and drop-down list.
#pragma once

#include <string>
#include <vector>

#include "pixindex/components/win32/control.h"

namespace components {

// A container with a lowered bevel; it paints its colour and lets
// transparent labels show the pictures placed on it.
class TPanel : public TControl {
 public:
  using TControl::TControl;
  void PaintBackground(HDC dc, const RECT& area) override;

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Text drawn bold and white straight over what lies behind it; a click on
// it raises OnClick.
class TLabel : public TControl {
 public:
  using TControl::TControl;

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TButton : public TControl {
 public:
  using TControl::TControl;
  void SetDefault(bool isDefault) { default_ = isDefault; }
  // A button with a modal result ends the modal showing of its form.
  void SetModalResult(int result) { modalResult_ = result; }
  void Click();
  void Command(WORD code) override;

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;

 private:
  bool default_ = false;
  int modalResult_ = 0;
};

class TCheckBox : public TControl {
 public:
  using TControl::TControl;
  bool Checked() const;
  void SetChecked(bool checked);

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;

 private:
  bool checked_ = false;
};

class TEdit : public TControl {
 public:
  using TControl::TControl;
  std::string Text() const;
  void SetText(const std::string& text);

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;
};

class TMemo : public TControl {
 public:
  using TControl::TControl;
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  void SetVerticalScrollBar(bool scrollBar) { scrollBar_ = scrollBar; }
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(const std::vector<std::string>& lines);

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;

 private:
  std::vector<std::string> lines_;
  bool readOnly_ = false;
  bool scrollBar_ = false;
};

// A drop-down list without free text.
class TComboBox : public TControl {
 public:
  using TControl::TControl;
  void SetItems(const std::vector<std::string>& items);
  const std::vector<std::string>& Items() const { return items_; }
  int ItemIndex() const;
  void SetItemIndex(int index);
  std::string Text() const;
  void SetDropDownCount(int rows) { dropDownCount_ = rows; }

 protected:
  HWND MakeWindow(HWND parentWindow, const RECT& rect) override;

 private:
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  int dropDownCount_ = 8;
};

}  // namespace components
