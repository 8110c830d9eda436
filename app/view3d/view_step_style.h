#pragma once
// A view's steps in another style. Shared by the report pictures and the
// solution page's views.
#include "core/root.h"
#include "render/gl_view.h"
#include "result/pack_result_element.h"

// An equal style (level and direction) changes nothing. Otherwise the view
// takes it and, when it shows one element, shows that element again at its
// last step of the new style, so its steps are counted in that style.
void SetViewStepStyle(const Ptr<KESL::Q6D::GLView>& view, const KESL::Q6D::StepStyle& style);
