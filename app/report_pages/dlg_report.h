#pragma once
// The report template dialog: in open mode a template chosen from the list
// (or named in the hidden name field) is read into the report; in save mode
// the report is written as the template of the typed name. The report keeps
// its solution either way, and every name goes through the template path,
// so a name that would leave the templates' folder reads and writes nothing.
#include <QDialog>
#include <string>

#include "app/lang/form_texts.h"
#include "app/translation/component_registry.h"
#include "core/root.h"
#include "reports/report.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TDlgReport : public QDialog, public TextHooks {
public:
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = -1;

    explicit TDlgReport(QWidget* owner = nullptr);
    ~TDlgReport() override;

    // Components.
    QListWidget* listRepors;
    // Shown in save mode only.
    QLineEdit* editReportName;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    // The components the language texts reach, in design order.
    TComponentRegistry textComponents{this, this};

    // Set by the opener: true opens a template, false saves one.
    bool mode = true;
    Ptr<KESL::Q6D::Report> report;

    // FormShow, then the dialog through the modal seam; its result.
    int Execute();
    // With a report: the template names anew, the report's name, the name
    // field in save mode only. Without one nothing changes.
    void FormShow();
    // Result 1, and -1 for a refused name or a template not written; a read
    // that found nothing or only part of a template still ends with 1.
    void OKBtnClick();
    void CancelBtnClick();
    // The chosen entry's name into the field, then OK.
    void listReporsChange();
    // Enter (13) and a blank choose the entry; other keys do nothing.
    void listReporsKeyPress(QChar& key);

    // Both name an unnamed container with hint 28.
    void CollectTexts(TextContainer& container) override;
    void ApplyTexts(TextContainer& container) override;

protected:
    // Escape and the close box answer Cancel.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The one report template dialog while it exists.
extern TDlgReport* DlgReport;
