// Printing an embedded movie into the browser's printer context.
#pragma once

#include "player/host/npapi/np_types.h"

namespace lmr {

struct PluginInstance;

// Renders the whole movie frame into a temporary bitmap of the printer's
// kind, at most about 800000 bytes (see print_size.h), and stretches it
// over the print area; before the movie's header has arrived, the area is
// outlined instead.
void printEmbedded(PluginInstance& record, NPEmbedPrint& print);

}  // namespace lmr
