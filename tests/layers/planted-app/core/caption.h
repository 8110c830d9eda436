#pragma once
// Planted include of the application: the layer check must refuse this tree,
// although the header name has no folder in front of it.
#include "main_form.h"
