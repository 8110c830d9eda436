#pragma once
// Planted upward include: the layer check must refuse this tree.
#include "model/item.h"
