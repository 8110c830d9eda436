// The main window as the host of the calculation and result pages.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"

bool TMainForm::ServerToggled() { return actServer && actServer->Checked(); }

std::int32_t TMainForm::CalcDebugLevel() { return debugLevel; }

std::int32_t TMainForm::CalcAlert(const std::string& key, const std::string& text, std::int32_t type)
{
    // The one text of a failed result check takes the support address.
    if (key == "calc_error" && AlertForm) return AlertForm->Execute(key, CalcErrorText(), type);
    return ShowAlert(key, text, type);
}

std::string TMainForm::ServerErrorText(const std::string& key, const std::string& defaultText)
{
    return SoapErrorText(key, defaultText);
}

SolToolActions TMainForm::SolActions()
{
    return {actRestoreTask, actBuildReportDef, actBuildReport, pmenuRTemplate, actDebugCheck};
}

void TMainForm::SolCalcError() { ShowCalcError(); }

RepToolActions TMainForm::RepActions() { return {actRebuildReport, actLoadRTemplate, actSaveRTemplate, actRepHTM}; }

std::string TMainForm::GetLanguageCode() const { return langs.GetCurrentCode(); }

std::string TMainForm::GetReportsDir() const
{
    // Without a base folder there are no shipped templates, not a folder at the root.
    if (langs.baseFolder.empty()) return {};
    return langs.baseFolder + "/" + GetLanguageCode() + "/reports/";
}

std::string TMainForm::GetUserReportsDir() const
{
    return LangMulti::UserLanguageFolder() + "/" + GetLanguageCode() + "/reports/";
}
