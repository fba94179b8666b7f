// The form descriptions of Unit1: every component of Form1 and HelpForm
// with its place in design units (120 pixels per inch), caption and id,
// as the forms were laid out. The forms build themselves from these.
#pragma once

#include "pixindex/components/win32/control.h"

namespace pixmoor {

struct ComponentDescription {
  const char* name;
  components::Bounds bounds;
  const char* caption;
  int id;
};

// Form1 itself first (its outer size), then its components in the order
// their windows are made: the picture at the bottom, the labels over it,
// then the controls in tab order.
extern const ComponentDescription Form1Description[];
extern const int Form1DescriptionCount;
extern const ComponentDescription HelpFormDescription[];
extern const int HelpFormDescriptionCount;

// The description of a named component of a form; the form's own entry
// when there is no such name.
const ComponentDescription& Describe(const ComponentDescription* form, int count, const char* name);

}  // namespace pixmoor
