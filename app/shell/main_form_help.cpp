// Help of the current language, the context-help mode and the About window.
// The mode grabs the mouse for the window, so the next press anywhere in it
// lands in FormClick instead of reaching a control.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/grids/grid_texts.h"
#include "app/help/about_box.h"
#include "app/help/context_help.h"
#include "app/help/help_form.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/links.h"
#include "app/platform/registry.h"
#include "app/platform/modal.h"
#include "app/platform/timer.h"
#include "app/report_pages/rep_frame.h"
#include "app/calc/thr_frame.h"
#include "app/solution/sol_frame.h"

#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <QApplication>
#include <QMouseEvent>
#include <set>

namespace {

void ShowNoHelp(QWidget* parent)
{
    ShowMessage(parent, TGridView::ScreenText(GetHintText(30)), TGridView::ScreenText(GetHintText(31)),
                TMsgIcon::Information);
}

// The registry of the window or frame that an active page shows.
TComponentRegistry* RegistryOf(QObject* object)
{
    if (auto* form = dynamic_cast<TMainForm*>(object)) return &form->textComponents;
    if (auto* progress = dynamic_cast<TFrameThr*>(object)) return &progress->textComponents;
    if (auto* solution = dynamic_cast<TFrameSol*>(object)) return &solution->textComponents;
    if (auto* report = dynamic_cast<TFrameRep*>(object)) return &report->textComponents;
    return nullptr;
}

// The action a tool button shows; null for other controls.
QAction* ActionOf(QWidget* control)
{
    auto* tool = qobject_cast<QToolButton*>(control);
    return tool ? tool->defaultAction() : nullptr;
}

bool Under(const QWidget* control, const QPoint& globalPos)
{
    // Both edges count: a control 100 wide takes x from 0 to 100, so a click on the border between
    // two neighbours can hit both.
    const QPoint local = control->mapFromGlobal(globalPos);
    return local.x() >= 0 && local.x() <= control->width() && local.y() >= 0 && local.y() <= control->height();
}

}  // namespace

void TMainForm::RouteHelpEvents()
{
    actHelp->OnExecute = [this](TAction* sender) { actHelpExecute(sender); };
    actHelp->OnUpdate = [this](TAction* sender) { actHelpUpdate(sender); };
    actHelpContext->OnExecute = [this](TAction* sender) { actHelpContextExecute(sender); };
    actHelpContext->OnUpdate = [this](TAction* sender) { actHelpUpdate(sender); };
    actAbout->OnExecute = [this](TAction* sender) { actAboutExecute(sender); };
    actHelpStart->OnExecute = [this](TAction* sender) { actHelpStartExecute(sender); };
    actSetServer->OnExecute = [this](TAction* sender) { actSetServerExecute(sender); };
    actServer->OnExecute = [this](TAction* sender) { actServerExecute(sender); };
    actDebugCheck->OnExecute = [this](TAction* sender) { actDebugCheckExecute(sender); };
    timerContextHelp->OnTimer = [this](TTimer* sender) { timerContextHelpTimer(sender); };
    timerContextHelp->SetEnabled(true);
}

THelpForm& TMainForm::HelpWindow()
{
    // The window is made on first use and takes the current language's texts at that moment;
    // ApplyLanguage reaches it only once it exists.
    if (!helpForm) {
        helpForm = new THelpForm(this);
        if (LangText* lang = CurrentLanguage(langs)) lang->ApplyForm(helpForm->textComponents).CollectForm(helpForm->textComponents);
    }
    return *helpForm;
}

// False means that the help folder is missing or the topic would not open. The window is then not
// shown by this call, though it may have been created.
bool TMainForm::ShowHelpTopic(const std::string& topic)
{
    const std::string folder = GetHelpFileName(langs);
    if (!HelpFileExists(folder)) return false;
    HelpWindow();
    if (!helpForm->OpenTopic(QFile::decodeName(QByteArray::fromStdString(folder)), QString::fromStdString(topic)))
        return false;
    helpForm->show();
    helpForm->raise();
    return true;
}

bool TMainForm::HelpTopicExists(const std::string& topic) const
{
    const std::string folder = GetHelpFileName(langs);
    return HelpFileExists(folder) &&
           QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder + "/" + topic))).isFile();
}

void TMainForm::actHelpExecute(QObject* /*sender*/) { ShowHelpTopic(kHelpStartPage); }

void TMainForm::actHelpUpdate(QObject* sender)
{
    // The current language's help is looked for at each update, so both actions served here follow
    // a language switch.
    if (auto* action = qobject_cast<QAction*>(sender)) action->setEnabled(HelpFileExists(GetHelpFileName(langs)));
}

void TMainForm::actHelpContextExecute(QObject* /*sender*/)
{
    // Override cursors stack up, so a run still in progress is ended before the next one starts. A
    // second cursor pushed on the first would outlive the single restore.
    if (contextHelpMode) ShowContextHelp("", "", "");
    if (!HelpFileExists(GetHelpFileName(langs))) return;
    contextHelpMode = true;
    actHelpContext->SetChecked(true);
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    grabMouse();
}

bool TMainForm::ShowContextHelp(const std::string& section, const std::string& table, const std::string& key)
{
    // Whatever follows, the mode ends here, and only here.
    if (contextHelpMode) {
        // The flag is cleared before a message can open: while a message waits, timerContextHelp
        // can fire, and with the flag still set it would end the mode a second time from there.
        contextHelpMode = false;
        QApplication::restoreOverrideCursor();
        // The timer also comes here when another widget has the mouse, and that grab is not this
        // window's to release.
        if (QWidget::mouseGrabber() == this) releaseMouse();
    }
    actHelpContext->SetChecked(false);
    if (section.empty() || table.empty()) {
        ShowNoHelp(this);
        return false;
    }
    const std::string folder = GetHelpFileName(langs);
    const std::string page = GetContextPage(langs, section, table, key);
    if (!HelpFileExists(folder) || page.empty() || !ShowHelpTopic(page)) {
        ShowNoHelp(this);
        return false;
    }
    return true;
}

void TMainForm::mousePressEvent(QMouseEvent* event)
{
    if (contextHelpMode) {
        event->accept();
        FormClick(this, event->globalPosition().toPoint());
        return;
    }
    QMainWindow::mousePressEvent(event);
}

// Looks for the innermost registered control under the point on the active page, then picks the
// help by its kind: a tool button's action, a grid, the report tree, or else the control's name.
// The exits without a find still call ShowContextHelp, with empty names, because that gives the
// mouse back.
void TMainForm::FormClick(QObject* /*sender*/, const QPoint& globalPos)
{
    if (!contextHelpMode) return;
    QObject* active = ActivePageObject();
    TComponentRegistry* registry = RegistryOf(active);
    if (!registry) {
        ShowContextHelp("", "", "");
        return;
    }
    std::vector<QWidget*> hits;
    std::set<QWidget*> parents;
    // Testing before the decrement visits 2, 1, 0 for three components and ends the loop before a
    // wrapped index is used. Controls registered later come first and win when several qualify.
    for (std::size_t i = registry->ComponentCount(); i-- > 0;) {
        auto* control = qobject_cast<QWidget*>(registry->Object(i));
        if (!control || !IsControlShown(control) || !Under(control, globalPos)) continue;
        hits.push_back(control);
        parents.insert(control->parentWidget());
    }
    QWidget* clicked = nullptr;
    for (QWidget* hit : hits) {
        // A hit that is the parent of another hit is passed over: with a button on a panel, both
        // are under the point, the panel is in parents, and the button is taken.
        if (!parents.count(hit)) {
            clicked = hit;
            break;
        }
    }
    if (!clicked) {
        ShowContextHelp("", "", "");
        return;
    }
    // An action's help is looked up by the action's name, so each tool button that shows it asks
    // for the same page. The context-help button itself goes on to the steps below.
    if (QAction* action = ActionOf(clicked); action && action != actHelpContext) {
        ShowContextHelp("forms", "Actions", action->objectName().toStdString());
        return;
    }
    if (GridMng* manager = ManagerOf(clicked)) {
        for (TGridView* view : {gridAlg, gridVeh, gridPal, gridItm}) {
            if (ManagerOf(view) != manager) continue;
            // The click may have been on the grid's panel, which shares the manager, so the point
            // is converted to the grid's viewport and can lie outside it, for example with a
            // negative y.
            const QPoint local = view->viewport()->mapFromGlobal(globalPos);
            manager->ShowContextHelp(TGridPoint{local.x(), local.y()});
            return;
        }
    }
    if (TFrameRep* report = FindFrameRep(); report && clicked == report->treeReport) {
        const ObjGridColDescr* entry =
            report->GetNodeDescrAt(report->treeReport->viewport()->mapFromGlobal(globalPos));
        ShowContextHelp("forms", FormKey(report->objectName().toStdString()), entry ? entry->key : std::string());
        return;
    }
    // The owner is the window or frame whose registry holds the control.
    ShowContextHelp("forms", FormKey(registry->Name()), clicked->objectName().toStdString());
}

void TMainForm::timerContextHelpTimer(QObject* /*sender*/)
{
    // Once another widget has the grab, the next press would not come to this window and the help
    // cursor would stay on, so the mode is ended from here.
    if (contextHelpMode && QWidget::mouseGrabber() != this) ShowContextHelp("", "", "");
}

void TMainForm::actAboutExecute(QObject* /*sender*/)
{
    if (AboutBox) AboutBox->Execute();
}

std::string TMainForm::StartPageAddress()
{
    TRegistry registry;
    if (registry.OpenKey(QString::fromLatin1(TRegistry::kProductKey) + QStringLiteral("\\Help"), false)) {
        if (const std::optional<QString> address = registry.ReadString("StartPage"); address && !address->isEmpty())
            return TGridView::EngineText(*address);
    }
    return kStartPageAddress;
}

void TMainForm::actHelpStartExecute(QObject* /*sender*/)
{
    if (HelpTopicExists(kGettingStartedPage) && ShowHelpTopic(kGettingStartedPage)) return;
    LangText& lang = langs[static_cast<std::size_t>(langs.current)];
    TextElement& element = lang.forms["Actions"]["actHelpStart"];
    // The address is written into the language's text, so later calls take it from there and do
    // not read the registry again while it stays filled. A text the language already has wins over
    // the registry.
    if (element.help.empty()) element.help = StartPageAddress();
    // A language file could name a local program here: only web and mail
    // links leave.
    if (!OpenLink(TGridView::ScreenText(element.help))) ShowNoHelp(this);
}
