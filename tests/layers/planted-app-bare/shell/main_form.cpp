// Planted include of an app header without its "app/" prefix: the layer check
// must refuse it, so no app folder is taken for an engine one.
#include "lang/lang.h"
