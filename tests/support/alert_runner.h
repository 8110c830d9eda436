// A modal seam that answers each alert window from its script and keeps the
// message it showed.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "app/alerts/alert_form.h"
#include "support/scripted_modal.h"

class AlertRunner final : public ScriptedModal {
public:
    std::vector<QString> shown;
    int RunForm(QDialog& form) override
    {
        if (auto* alert = dynamic_cast<TAlertForm*>(&form)) shown.push_back(alert->HTMLLabelMsg->Html());
        return ScriptedModal::RunForm(form);
    }
};
