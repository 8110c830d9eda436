// The main window's keyed alerts and message boxes.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"

std::int32_t TMainForm::ShowAlert(const std::string& key, const std::string& text, std::int32_t type)
{
    std::string message = text;
    if (!langs.empty()) {
        // The lookup adds the element empty; the default is never written in.
        const std::string& stored = langs[static_cast<std::size_t>(langs.current)].others["alert"][key].name;
        if (!stored.empty()) message = stored;
    }
    if (!AlertForm) return kAnswerCancel;
    return AlertForm->Execute(key, message, type);
}
