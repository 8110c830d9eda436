/*
 * Lists the stored alerts in a grid, one row per record found under the alerts key, and writes
 * each row's answer and box back on OK. FormShow reads the settings into records and the grid side
 * by side, and ButtonOkClick walks the same rows back, so the two must stay in step. answerNames,
 * filled by ResetGrid, turns stored codes into captions for the cells and the drop-down;
 * AnswerByName turns a caption back into its code when saving. Cancel writes no row.
 */
#include "app/alerts/alert_set_form.h"

#include "app/alerts/alert_form.h"
#include "app/lang/lang.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/modal.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TAlertSetForm* AlertSetForm = nullptr;

namespace {

// These numbers also index the widths in the constructor and the titles in ResetGrid, so a moved
// column must move in all three places.
constexpr int kColNumber = 0;
constexpr int kColMessage = 1;
constexpr int kColShow = 2;
constexpr int kColAnswer = 3;

// The English texts of "alert_set_form", for a language that lacks them.
struct DefaultText {
    const char* key;
    const char* text;
};
// FormText searches this table by key; a key absent here stays an empty text when the language has
// none.
constexpr DefaultText kDefaultTexts[] = {
    {"nbr", "No."},         {"Message", "Message"}, {"not_show", "Don't show"},
    {"Default", "Answer"},  {"CaptionAlert", "Alert"}, {"Caption", "Alerts"},
};

// The answer captions come from the alert window's buttons.
struct AnswerCaption {
    std::int32_t code;
    const char* button;
};
constexpr AnswerCaption kAnswerCaptions[] = {
    {kAnswerOk, "ButtonOk"}, {kAnswerYes, "ButtonYes"}, {kAnswerNo, "ButtonNo"}, {kAnswerCancel, "ButtonCancel"}};

QPushButton* MakeButton(QDialog* form, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), form);
    button->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default, so without this Enter pressed while editing the
    // grid could click one of them.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TAlertSetForm::TAlertSetForm(LangMulti& langs, const TImageList* images, QWidget* owner)
    : QDialog(owner), langs_(langs)
{
    setObjectName(QStringLiteral("AlertSetForm"));
    // CustomizeWindowHint drops the default title bar, so every wanted part is named; minimize and
    // maximize buttons are left out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    pagerSet = new TPager(this, QStringLiteral("pagerSet"), images);
    // The one page is not closed.
    pagerSet->setTabsClosable(false);
    pageAlerts = new TPagerPage(this, pagerSet, QStringLiteral("pageAlerts"));
    pageAlerts->SetCaption(QStringLiteral("Alert"));
    gridAlertSet = new TGridView(pageAlerts, QStringLiteral("gridAlertSet"), images);
    auto* pageLayout = new QVBoxLayout(pageAlerts);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(gridAlertSet);

    TGrid& grid = gridAlertSet->Grid();
    grid.SetColCount(4);
    // The title row plus one empty row, the same shape ResetGrid restores.
    grid.SetRowCount(2);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetDefaultRowHeight(21);
    const int widths[] = {64, 481, 76, 71};
    for (int col = 0; col < 4; ++col) grid.SetColWidth(col, widths[col]);
    grid.SetEvents(this);

    ButtonOk = MakeButton(this, "ButtonOk", "OK");
    ButtonCancel = MakeButton(this, "ButtonCancel", "Cancel");
    // The rows are written first, then done() ends the modal loop with the result Execute returns.
    connect(ButtonOk, &QPushButton::clicked, this, [this] {
        ButtonOkClick();
        done(kAnswerOk);
    });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(kAnswerCancel); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonOk);
    buttons->addStretch();
    buttons->addWidget(ButtonCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pagerSet);
    layout->addLayout(buttons);
    resize(740, 360);

    // The stored texts go onto the controls; the design captions enter the
    // language where it has none.
    textComponents.Add(pagerSet, TextKind::AdvOfficePager);
    textComponents.Add(pageAlerts, TextKind::OfficePage);
    textComponents.Add(gridAlertSet, TextKind::AdvStringGrid);
    textComponents.Add(ButtonOk, TextKind::Button);
    textComponents.Add(ButtonCancel, TextKind::Button);
    if (LangText* lang = CurrentLanguage(langs_)) lang->ApplyForm(textComponents).CollectForm(textComponents);
    AlertSetForm = this;
}

TAlertSetForm::~TAlertSetForm()
{
    // The grid is a child widget, deleted only by the base class destructor, when this part of the
    // object is already gone; detaching here keeps it from calling back into a dead dialog.
    gridAlertSet->Grid().SetEvents(nullptr);
    // A dialog constructed later may have taken the pointer over; then it must stay.
    if (AlertSetForm == this) AlertSetForm = nullptr;
}

std::string TAlertSetForm::FormText(const char* key)
{
    LangText* lang = CurrentLanguage(langs_);
    if (!lang) return {};
    // Held by reference, so a default assigned below stays in the language and later calls find it
    // there.
    TextElement& element = lang->others["alert_set_form"][key];
    if (element.name.empty()) {
        for (const DefaultText& text : kDefaultTexts) {
            if (std::string(text.key) == key) element.name = text.text;
        }
    }
    return element.name;
}

int TAlertSetForm::Execute()
{
    FormShow();
    return ShowModal(*this);
}

void TAlertSetForm::ResetGrid()
{
    records.clear();
    TGrid& grid = gridAlertSet->Grid();
    // Down to the title row and back: one empty row, every cell cleared.
    grid.SetRowCount(1);
    grid.SetRowCount(2);
    // Keys in column order: the last column's key "Default" shows as "Answer" by default.
    const char* titles[] = {"nbr", "Message", "not_show", "Default"};
    for (int col = 0; col < 4; ++col) grid.SetText(col, 0, FormText(titles[col]));
    LangText* lang = CurrentLanguage(langs_);
    for (const AnswerCaption& caption : kAnswerCaptions)
        answerNames[caption.code] = lang ? lang->forms["AlertFor"][caption.button].name : std::string();
    pageAlerts->SetCaption(QString::fromStdString(LangMulti::ToUtf8(FormText("CaptionAlert"))));
}

void TAlertSetForm::FormShow()
{
    // Must come first: it empties records, from which the row numbers are counted, and fills
    // answerNames, which the answer cells need.
    ResetGrid();
    setWindowTitle(QString::fromStdString(LangMulti::ToUtf8(FormText("Caption"))));
    TGrid& grid = gridAlertSet->Grid();
    TRegistry registry;
    registry.OpenKey(QString::fromLatin1(kAlertsKey), true);
    LangText* lang = CurrentLanguage(langs_);
    for (const QString& name : registry.GetKeyNames()) {
        SAlertProp record{LangMulti::FromUtf8(name.toStdString()), std::nullopt};
        // Nothing can be chosen for a question that is always asked.
        if (AlwaysAskedAlert(record.key)) continue;
        // Counted from the records kept, so a skipped alert leaves no gap: with three listed, the
        // next one gets row 4.
        const int row = static_cast<int>(records.size()) + 1;
        TRegistry alert;
        // When the record does not open, the row is still added, without a box or flags. That
        // keeps records and rows in step, and the missing box makes ButtonOkClick pass over it.
        if (alert.OpenKey(AlertRecordKey(record.key), false)) {
            // The language's text wins; the message saved in the record serves only where that is
            // empty.
            std::string text = lang ? lang->others["alert"][record.key].name : std::string();
            if (text.empty())
                text = LangMulti::FromUtf8(alert.ReadString(QStringLiteral("Msg")).value_or(QString()).toStdString());
            grid.SetText(kColMessage, row, text);
            record.flags = alert.ReadInteger(QStringLiteral("Flags"));
            grid.AddCheckBox(kColShow, row, alert.ReadInteger(QStringLiteral("IsShow")).value_or(0) != 0);
            const std::optional<std::int32_t> value = alert.ReadInteger(QStringLiteral("Value"));
            grid.SetText(kColAnswer, row, value ? answerNames[*value] : std::string());
            grid.SetText(kColNumber, row, std::to_string(row));
        }
        // Adds the row for the next alert. Two alerts take the grid from 2 rows to 4, and the
        // removal after the loop leaves 3: titles and two alerts. With no alerts the single empty
        // row stays.
        grid.AddRow();
        records.push_back(std::move(record));
    }
    // The last addition left an empty row behind.
    if (grid.AllRowCount() > 2) grid.RemoveRows(grid.AllRowCount() - 1);
    registry.CloseKey();
}

void TAlertSetForm::gridAlertSetGetEditorType(int col, int row, TEditorType& type)
{
    // Row 1 is the first alert. With no records the empty row 1 is turned away too, since 0 >= 0.
    if (col != kColAnswer || row < 1 || row - 1 >= static_cast<int>(records.size())) return;
    type = edComboList;
    TGrid& grid = gridAlertSet->Grid();
    // The grid has one list for all rows, so the choices of the row edited before must go.
    grid.ClearComboItems();
    const std::optional<std::int32_t> flags = records[static_cast<std::size_t>(row - 1)].flags;
    if (!flags) return;
    std::vector<std::int32_t> answers;
    // Compared as whole codes, not as bits; an unknown code leaves the list empty.
    if (*flags == kAlertOk) answers = {kAnswerOk};
    if (*flags == kAlertYesNo) answers = {kAnswerYes, kAnswerNo};
    if (*flags == kAlertYesNoCancel) answers = {kAnswerYes, kAnswerNo, kAnswerCancel};
    for (std::int32_t answer : answers) grid.AddComboItem(answerNames[answer]);
}

void TAlertSetForm::GetEditorType(TGrid&, int col, int row, TEditorType& type)
{
    gridAlertSetGetEditorType(col, row, type);
}

void TAlertSetForm::ButtonOkClick()
{
    TGrid& grid = gridAlertSet->Grid();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        // A row whose record did not open when the grid was filled.
        if (!grid.HasCheckBox(kColShow, row)) continue;
        TRegistry alert;
        if (!alert.OpenKey(AlertRecordKey(records[i].key), false)) continue;
        alert.WriteInteger(QStringLiteral("Value"), AnswerByName(grid.Text(kColAnswer, row)));
        alert.WriteInteger(QStringLiteral("IsShow"), grid.CheckBoxState(kColShow, row) ? 1 : 0);
        alert.CloseKey();
    }
}

std::int32_t TAlertSetForm::AnswerByName(const std::string& caption) const
{
    // The map runs in ascending code order, which makes the lowest code win when two answers share
    // a caption.
    for (const auto& [code, name] : answerNames) {
        if (name == caption) return code;
    }
    return 0;
}

void ShowAlertSettings()
{
    if (AlertSetForm) AlertSetForm->Execute();
}
