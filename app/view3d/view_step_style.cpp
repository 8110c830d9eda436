/*
 * Switches a view's step style; an equal style returns early, because selecting the element again
 * would move the shown step to the last one.
 */
#include "app/view3d/view_step_style.h"

using KESL::Q6D::PackResultElement;
using KESL::Q6D::StepStyle;

void SetViewStepStyle(const Ptr<KESL::Q6D::GLView>& view, const StepStyle& style)
{
    if (!view) return;
    const StepStyle& current = view->GetStepStyle();
    if (current.level == style.level && current.direction == style.direction) return;
    view->SetStepStyle(style);
    if (const Ptr<PackResultElement> element = view->GetElement()) view->SelectElement(element, -1);
}
