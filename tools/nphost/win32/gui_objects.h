// How many GDI and USER objects this process holds, so a run can show that
// its plug-ins gave back what they took.
#pragma once

namespace lmr {

struct GuiObjectCounts {
  long gdi = 0;
  long user = 0;
};

// The system's own counts where it keeps them (GetGuiResources). Where it
// does not (Wine answers "not implemented"), a census of our own: GDI
// objects are the handle slots that GetObjectType names, USER objects the
// process's windows and the menu handle slots that IsMenu accepts. Cursors
// and icons, and the masks Wine keeps of cursors as bitmaps, are left out
// there: a cursor loaded from a resource is shared and never destroyed.
GuiObjectCounts countGuiObjects();

}  // namespace lmr
