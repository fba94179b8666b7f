// Compiles our JRI definitions in every build tree, the i686 one included,
// so the header's slot and 32-bit size checks run, and checks that they
// agree with the browser interface's view of the same names.
#include "player/host/jri/jri.h"

#include <type_traits>

#include "player/host/npapi/np_tables.h"

static_assert(std::is_same_v<decltype(NPNetscapeFuncs::getJavaEnv), JRIEnv* (*)()>,
              "NPN_GetJavaEnv answers our environment");
static_assert(std::is_same_v<decltype(NPNetscapeFuncs::getJavaPeer), jref (*)(NPP)>,
              "NPN_GetJavaPeer answers an object reference");
static_assert(std::is_same_v<decltype(NPPluginFuncs::javaClass), JRIGlobalRef>,
              "the plug-in table keeps the class as a global reference");
