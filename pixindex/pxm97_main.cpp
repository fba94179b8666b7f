// PXM97 ("Pixmoor"): creates the main window (which runs FormCreate), then
// the About window, hidden, and runs the message loop until the main
// window closes.
#include "pixindex/unit1.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  components::TApplication application;
  pixmoor::THelpForm helpForm;
  pixmoor::TForm1 form1(helpForm);
  form1.CreateWindows();
  form1.FormCreate();
  helpForm.SetOwner(form1.Handle());
  helpForm.CreateWindows();
  return application.Run(form1);
}
