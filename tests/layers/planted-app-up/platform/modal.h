#pragma once
// Planted upward include: the platform may not reach the main window.
#include "app/shell/main_form.h"
