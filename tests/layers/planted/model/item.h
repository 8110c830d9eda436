#pragma once
#include "geometry/point.h"
