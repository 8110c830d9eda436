#pragma once
// The alert settings: every alert that has a record, whether it is still
// shown and which answer it gives when it is not. The rows are the records
// found in the settings at each showing, in the order the settings list
// their keys; OK writes back the box and the answer of each row.
#include <QDialog>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/platform/grid/grid_events.h"
#include "app/translation/component_registry.h"

class LangMulti;
class QPushButton;
class TGridView;
class TImageList;
class TPager;
class TPagerPage;

class TAlertSetForm : public QDialog, private TGridEvents {
public:
    // The languages and the images are borrowed and must outlive the dialog.
    TAlertSetForm(LangMulti& langs, const TImageList* images, QWidget* owner = nullptr);
    ~TAlertSetForm() override;

    // One listed alert: its key (windows-1251) and the button-set code it
    // was last shown with; none when its record could not be opened.
    struct SAlertProp {
        std::string key;
        std::optional<std::int32_t> flags;
    };

    // Components.
    TPager* pagerSet;
    TPagerPage* pageAlerts;
    TGridView* gridAlertSet;
    QPushButton* ButtonOk;
    QPushButton* ButtonCancel;
    // The components the language texts reach, in design order.
    TComponentRegistry textComponents{this};

    // Record i is grid row i + 1.
    std::vector<SAlertProp> records;
    // Answer code to the caption shown for it; a code looked up that has
    // none gains an empty caption.
    std::map<std::int32_t, std::string> answerNames;

    // Fills the dialog from the settings and shows it modally; its result.
    int Execute();
    // Rebuilds the grid from the settings.
    void FormShow();
    void ResetGrid();
    void ButtonOkClick();
    // The lowest answer code whose caption is exactly the text; 0 for none.
    std::int32_t AnswerByName(const std::string& caption) const;
    // The drop-down of the answer column, by the row's button-set code.
    void gridAlertSetGetEditorType(int col, int row, TEditorType& type);

private:
    void GetEditorType(TGrid& sender, int col, int row, TEditorType& type) override;
    // The text of an element of "alert_set_form", its English default
    // entering the language where it has none.
    std::string FormText(const char* key);

    LangMulti& langs_;
};

// The one alert settings dialog while it exists.
extern TAlertSetForm* AlertSetForm;

// The main window's settings actions: the dialog modally, its result
// ignored; nothing while there is no dialog.
void ShowAlertSettings();
