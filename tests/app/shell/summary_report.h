#pragma once
// The shipped "Summary and rest" report built from the active solution page
// as the user asks for it: its entry in the template menu, clicked.
#include "app/platform/menu.h"
#include "app/report_pages/rep_frame.h"
#include "app/shell/main_form.h"

#include <QString>

// The new report page, null when the menu has no such entry.
inline TFrameRep* BuildSummaryReport(TMainForm& form)
{
    for (int i = 0; i < form.pmenuRTemplate->Count(); ++i) {
        TMenuItem* item = form.pmenuRTemplate->Items(i);
        if (item->Caption() != QLatin1String("Summary and rest")) continue;
        item->Shown()->trigger();
        return form.FindFrameRep(nullptr);
    }
    return nullptr;
}
