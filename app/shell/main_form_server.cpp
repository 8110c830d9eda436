// The connection dialog, server mode and the check of a shown result.
#include "app/shell/main_form.h"

#include "app/calc/soap_form.h"
#include "app/platform/modal.h"
#include "app/platform/tool_bar.h"
#include "app/solution/sol_frame.h"

void TMainForm::actSetServerExecute(QObject* /*sender*/)
{
    if (SoapForm) SoapForm->Execute();
}

void TMainForm::actServerExecute(QObject* /*sender*/)
{
    actServer->SetChecked(!actServer->Checked());
    const bool on = actServer->Checked();
    actViewOnlineTbar->setVisible(on);
    // The bar needs both server mode and its own view choice. Leaving server mode hides it without
    // clearing that choice, so a bar checked before comes back when the mode is switched on again.
    tbarOnline->setVisible(on && actViewOnlineTbar->Checked());
}

void TMainForm::actDebugCheckExecute(QObject* /*sender*/)
{
    const TFrameSol* frame = FindFrameSol();
    if (!frame || !frame->solution || frame->solution->Size() == 0) return;
    if (frame->solution->CheckResult()) return;
    const KESL::Q6D::PlacementBreaks breaks =
        KESL::Q6D::FindPlacementBreaks(*frame->solution, KESL::Q6D::PackAlgPtr(frame->solution->alg.get()));
    // A result that fails the check without any named break still gets the general error.
    if (NamedBreaks(breaks).empty())
        ShowCalcError();
    else
        ShowCalcBreaks();
}
