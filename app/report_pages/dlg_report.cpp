/*
 * Offers template names in a list and a name field, and on OK loads a template into the report or
 * writes the report as one, depending on mode. Execute fills the controls through FormShow and
 * runs the dialog modally. A double click, Enter or a blank in the list copies the entry's name
 * into the field and goes on to OKBtnClick, where loading and saving both take place. The opener
 * sets mode and report before Execute, as FormShow reads both.
 */
#include "app/report_pages/dlg_report.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/modal.h"
#include "app/report_pages/rep_host.h"
#include "app/report_pages/rep_template_file.h"

// Set by the constructor; a later dialog takes it over from an earlier one.
TDlgReport* DlgReport = nullptr;

namespace {

constexpr int kWidth = 185;
constexpr int kHeight = 216;
constexpr int kListHeight = 153;
constexpr int kHintContainer = 28;

// Names the widget and hands it back with its own type, so it can be created, named and stored in
// one statement.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

TDlgReport::TDlgReport(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DlgReport"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Reports"));
    resize(kWidth, kHeight);

    listRepors = Named(new QListWidget(this), "listRepors");
    listRepors->setGeometry(0, 0, kWidth, kListHeight);
    connect(listRepors, &QListWidget::itemDoubleClicked, this, [this] { listReporsChange(); });
    listRepors->installEventFilter(this);
    editReportName = Named(new QLineEdit(this), "editReportName");
    editReportName->setGeometry(4, kListHeight + 4, kWidth - 8, 22);
    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    // With a height of 216 the buttons reach from 184 to 210, below the name field, which ends at
    // 179.
    OKBtn->setGeometry(8, kHeight - 32, 80, 26);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    CancelBtn->setGeometry(kWidth - 88, kHeight - 32, 80, 26);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });

    textComponents.Add(listRepors, TextKind::Other);
    textComponents.Add(editReportName, TextKind::Edit);
    textComponents.Add(OKBtn, TextKind::Button);
    textComponents.Add(CancelBtn, TextKind::Button);
    // Comes after the four Add calls, since both calls are given the registry.
    GridTextLanguage().ApplyForm(textComponents).CollectForm(textComponents);
    DlgReport = this;
}

TDlgReport::~TDlgReport()
{
    // When a newer dialog has taken the pointer over, it is left alone.
    if (DlgReport == this) DlgReport = nullptr;
    report.reset();
}

int TDlgReport::Execute()
{
    FormShow();
    return ShowModal(*this);
}

void TDlgReport::FormShow()
{
    if (!report) return;
    listRepors->clear();
    if (IRepHost* host = RepHost()) {
        for (const std::string& name : host->RepTemplateNames()) listRepors->addItem(TGridView::ScreenText(name));
    }
    editReportName->setText(TGridView::ScreenText(report->name));
    // Open mode hides the field, yet OKBtnClick still reads the name from it.
    editReportName->setVisible(!mode);
}

void TDlgReport::OKBtnClick()
{
    if (!report) {
        done(kResultOk);
        return;
    }
    if (mode) {
        // A current entry wins over the field; without one the field's text counts, which FormShow
        // set to the report's own name.
        if (const QListWidgetItem* item = listRepors->currentItem()) editReportName->setText(item->text());
        const std::string name = TGridView::EngineText(editReportName->text());
        if (!IsTemplateName(name)) {
            done(kResultCancel);
            return;
        }
        // The reader lets the file's own declaration decide, so a template
        // declaring UTF-8 keeps its Cyrillic texts; windows-1251 is only
        // what an undeclared file that is not UTF-8 is read as. A missing
        // or partly readable file leaves what it did not supply.
        LoadTemplate(*report, name);
        done(kResultOk);
        return;
    }
    const std::string name = TGridView::EngineText(editReportName->text());
    // A refused name leaves the report as it was, its name included.
    done(IsTemplateName(name) && WriteTemplate(*report, name) ? kResultOk : kResultCancel);
}

void TDlgReport::CancelBtnClick() { done(kResultCancel); }

// QDialog's own reject would end with 0; this way the result is -1, as for the button.
void TDlgReport::reject() { CancelBtnClick(); }

void TDlgReport::listReporsChange()
{
    // In save mode this replaces the typed name, so the report is written under the chosen entry's
    // name.
    if (const QListWidgetItem* item = listRepors->currentItem()) editReportName->setText(item->text());
    OKBtnClick();
}

void TDlgReport::listReporsKeyPress(QChar& key)
{
    if (key == QChar(13) || key == QLatin1Char(' ')) listReporsChange();
}

bool TDlgReport::eventFilter(QObject* watched, QEvent* event)
{
    // Caught before the list sees the key. Passed on, Enter could reach the dialog's default
    // button, which in save mode takes the typed name and not the entry's.
    if (watched == listRepors && event->type() == QEvent::KeyPress) {
        auto* press = static_cast<QKeyEvent*>(event);
        QChar key;
        if (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter)
            key = QChar(13);
        else if (!press->text().isEmpty())
            key = press->text().at(0);
        if (key == QChar(13) || key == QLatin1Char(' ')) {
            listReporsKeyPress(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TDlgReport::CollectTexts(TextContainer& container)
{
    if (container.name.empty()) container.name = GetHintText(kHintContainer);
    CollectWindowTitle(*this, container);
}

void TDlgReport::ApplyTexts(TextContainer& container)
{
    if (container.name.empty()) container.name = GetHintText(kHintContainer);
    ApplyWindowTitle(*this, container);
}
