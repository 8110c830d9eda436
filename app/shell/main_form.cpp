/*
 * Builds the main window and joins its parts: actions, menus, tool bars, the task page with its
 * grids, the languages, the undo history and the job. The constructor works in a fixed order:
 * components are made, then registered so that language texts can reach them, then grid managers
 * are attached, and FormCreate ends the start. The window also enters itself as the host that
 * calculation, solution and report code call, and the destructor withdraws it again. The modified
 * flag drives the Save action, the run action and the title.
 */
#include "app/shell/main_form.h"

#include "app/alerts/alert_set_form.h"
#include "app/alerts/alert_texts.h"
#include "app/alerts/update_check.h"
#include "app/calc/log_texts.h"
#include "app/grids/grid_objects.h"
#include "app/grids/grid_texts.h"
#include "app/lang/qt_translations.h"
#include "app/platform/caption_panel.h"
#include "app/platform/colour_selector.h"
#include "app/platform/folders.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/hint_window.h"
#include "app/platform/html_tree.h"
#include "app/platform/splitter.h"
#include "app/platform/timer.h"
#include "app/report_pages/rep_template_file.h"
#include "app/report_pages/report_nodes.h"
#include "app/shell/grid_mng_maker.h"
#include "app/shell/task_grid_panel.h"
#include "app/undo/undo_controls.h"
#include "app/view3d/gl_panel.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>

// Set at the start of the constructor and cleared by the destructor, so code outside the class has
// to test it for null.
TMainForm* MainForm = nullptr;
// Turns true only once the grid managers exist. MainForm is set long before that, so a window that
// can be reached is not yet a window that is complete.
bool mainFormReady = false;

namespace {

// The part of a path after its last "/" or "\", the whole path without one.
std::string AfterLastSeparator(const std::string& path)
{
    // Both separators count, whatever the platform: "/data/box.x" and "data\box.x" both give
    // "box.x". A path that ends in a separator gives an empty text.
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// With disable set the action also stays off if it is shown again later, until something enables
// it.
void Hide(TAction* action, bool disable = false)
{
    action->setVisible(false);
    if (disable) action->setEnabled(false);
}

}  // namespace

TMainForm::TMainForm(QWidget* owner, GridMngMaker* maker) : QMainWindow(owner)
{
    // 1: the designed components.
    setObjectName(QStringLiteral("MainForm"));
    // Set before any component is built, so code called during the building can already find the
    // window.
    MainForm = this;
    SetCalcHost(this);
    SetSolHost(this);
    SetRepHost(this);
    // The update check reports through the window's keyed alerts.
    SetUpdateAlert([this](const std::string& key, const std::string& text, std::int32_t type) {
        return ShowAlert(key, text, type);
    });
    // The action list comes before everything that shows an action. MakeMenus and MakeToolBar take
    // the pointers that MakeActions stores, and so must follow it.
    mainActionManager = new TActionList(this, &ilistMain);
    MakeActions();
    menuMain = new TMainMenu(this, QStringLiteral("menuMain"), &ilistMain);
    MakeMenus();
    MakeToolBar();
    MakeTaskPage();
    PrepareWindowForGLPanels(this);
    timerInit = new TTimer(this, QStringLiteral("timerInit"), 100, false);
    timerContextHelp = new TTimer(this, QStringLiteral("timerContextHelp"), 250, false);
    // Needs the undo and redo actions and both pop-up menus, so it can only follow MakeActions and
    // MakeMenus.
    undoControls_ = std::make_unique<TUndoControls>(actEditUndo, actEditRedo, pmenuUndo, pmenuRedo);
    undoRedo.SetHost(undoControls_.get());
    // Walks the tool bars, menus and actions as they stand now; a component made after this call
    // is not registered by it and gets no language text through the registry.
    RegisterTextComponents();
    RouteGridEvents();
    RouteTaskPageEvents();
    RoutePageEvents();
    RouteFileEvents();
    RouteStartEvents();
    RouteReportEvents();
    RouteHelpEvents();
    RouteLanguageEvents();
    commandLine = QCoreApplication::arguments();
    // The designed client area.
    resize(817, 729);

    // 2 to 5 are the member initialisers: the job, empty texts and lists,
    // the languages and the history.
    job = Ptr<KESL::Q6D::Objective>(new KESL::Q6D::Objective);
    // The job is given a decoder only when the key file yields one; otherwise the start goes on
    // without it.
    if (const Ptr<KESL::Q6D::ContainerDecoder> decoder = ContainerKeys(ContainerKeysFile())) {
        job->SetContainerDecoder(decoder);
    }

    // 6: the menu is built once the languages are loaded.
    langs.OnBuildLanguageMenu = [this] { BuildLanguageMenu(); };
    // The callback above has to be in place before this call, since loading the languages is what
    // sets off the building of the language menu.
    langs.FindBaseFolder();
    // Needs the languages loaded, because the current language's code selects the translations of
    // Qt's own texts.
    InstallQtTranslations(langs.GetCurrentCode());
    // The grid texts get a pointer to a member of this window, which the destructor therefore
    // takes back.
    SetGridTextLanguages(&langs);

    // 7, 8
    RegisterGridTexts();
    RegisterFileTypeTexts();
    // From here the texts are entered into the current language alone, picked by its index; the
    // languages must have been loaded before, or the index has nothing to point at.
    RegisterAlertTexts(langs[static_cast<std::size_t>(langs.current)]);
    RegisterLogTexts(langs[static_cast<std::size_t>(langs.current)]);
    RegisterTemplateNames(langs[static_cast<std::size_t>(langs.current)]);
    // Report node captions are read from this map, so it is filled before a report page can ask
    // for one.
    ReportNodeDescriptors::Build();
    langs[static_cast<std::size_t>(langs.current)].ApplyUndoRedo(undoRedo);

    // 9
    Hide(actAdvPallet, true);
    Hide(actRebuildReport, true);
    Hide(actSaveRTemplate, true);
    Hide(actLoadRTemplate, true);
    // The submenu holds just actRepHTM, which is hidden along with it; left visible it would open
    // empty.
    mnReport->SetVisible(false);
    mnReport->SetEnabled(false);
    Hide(actRepHTM, true);
    actBuildReport->setVisible(true);
    Hide(actBuildReportDef);
    for (TAction* group : {actNewItmGroup0, actNewItmGroup1, actNewItmGroup2}) Hide(group, true);

    // 10
    edtSolName->setText(TGridView::ScreenText(GetHintText(24)));
    mitemRestore->SetVisible(false);
    mitemRestoreSeparator->SetVisible(false);
    Hide(actOpenRes);
    Hide(actSaveRes);
    Hide(actSaveRes2);
    edtSolName->setVisible(false);

    // 11
    langs[static_cast<std::size_t>(langs.current)].ApplyForm(textComponents).CollectForm(textComponents);

    // 12: /proc/self/exe is absolute, so the folder always has a separator.
    undoLock = false;
    exeDir = ProgramFolder().toStdString();
    solPageCount = 0;

    // 13
    MakeGridManagers(maker ? *maker : GridMngMaker::Default());
    // The pallet grid gets no manager, so the ways to it are hidden together: the grid, its panel,
    // the Edit submenu, a splitter and the import and export entries.
    gridPal->setVisible(false);
    pnlTaskPal->setVisible(false);
    mitmPallets->SetVisible(false);
    splitterPal->setVisible(false);
    Hide(actOpenPal);
    Hide(actSavePal);

    // 14
    fileName.clear();
    modified = 0;
    // Set after the managers are in the map and the file name and modified flag have their
    // starting values.
    mainFormReady = true;
    Hide(actRunAddPack, true);
    Hide(actRunAndRec, true);
    Hide(actRunSelect, true);

    // 15: isHidden, as the window itself is not shown yet.
    taskPanelCount = 0;
    for (TCaptionPanel* panel : {pnlTaskAlg, pnlTaskVeh, pnlTaskPal, pnlTaskItm}) {
        if (!panel->isHidden()) taskPanels[static_cast<std::size_t>(taskPanelCount++)] = panel;
    }

    // 16, 17
    dragObject = nullptr;
    actServer->setVisible(false);
    actServer->SetChecked(false);
    Hide(actSetServer);
    // The server action was unchecked just above, so both the online tool bar and the action that
    // shows it start hidden.
    actViewOnlineTbar->setVisible(actServer->Checked());
    tbarOnline->setVisible(actServer->Checked() && actViewOnlineTbar->Checked());
    calDB->setVisible(false);
    Hide(actViewDB);
    Hide(actDebugCheck);

    // Qt has no creation event after the constructor: it runs here.
    FormCreate(this);
}

TMainForm::~TMainForm()
{
    // The result pages go while the window is whole; the pager tells it
    // nothing more.
    pagerMain->OnClosePage = nullptr;
    pagerMain->OnChange = nullptr;
    // Runs after the pager's handlers are cleared, so closing the pages does not call back into a
    // window that is being taken down.
    CloseResultPages();
    // Nothing may reach the managers or the map once they are gone.
    for (TCaptionPanel* panel : {pnlTaskAlg, pnlTaskVeh, pnlTaskPal, pnlTaskItm}) {
        panel->OnResize = nullptr;
        panel->OnCanResize = nullptr;
    }
    // Deleted here and set to null, so code that runs later in the teardown finds no hint window.
    delete hintMain;
    hintMain = nullptr;
    // The grids are child widgets and outlive this destructor's body, while the managers do not;
    // without this a late grid event would reach a deleted manager.
    for (TGridView* grid : {gridAlg, gridVeh, gridPal, gridItm}) grid->Grid().SetEvents(nullptr);
    delete dragObject;
    dragObject = nullptr;
    // Each manager is entered under its grid and its panel.
    std::set<GridMng*> managers;
    for (const auto& entry : gridMngs) {
        if (entry.second) managers.insert(entry.second);
    }
    // The set holds a manager once although the map names it twice; deleting straight from the map
    // would delete it a second time.
    for (GridMng* manager : managers) delete manager;
    gridMngs.clear();
    // The history lets go of undoControls_ before that member is destroyed.
    undoRedo.SetHost(nullptr);
    // Each host is withdrawn only while it is still this window, so one registered by another
    // window meanwhile is left alone.
    if (CalcHost() == this) SetCalcHost(nullptr);
    if (SolHost() == this) SetSolHost(nullptr);
    if (RepHost() == this) SetRepHost(nullptr);
    if (MainForm == this) {
        // The languages are a member of this window and the alert callback captures it, so neither
        // may stay registered.
        SetGridTextLanguages(nullptr);
        SetUpdateAlert(nullptr);
        MainForm = nullptr;
    }
    delete mainActionManager;
}

TAction* TMainForm::MakeAction(const char* name, const char* category, const char* caption, const char* shortcut,
                               int image)
{
    // A null shortcut or a negative image leaves that property unset. Image 0 is a real index,
    // used by actNewTask.
    auto* action = new TAction(mainActionManager, QString::fromLatin1(name), QString::fromLatin1(category));
    action->SetCaption(QString::fromLatin1(caption));
    if (shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    if (image >= 0) action->SetImageIndex(image);
    return action;
}

// The names matter beyond identification: AddItem drops their first three characters to name the
// menu entry, so a new action has to start with "act".
void TMainForm::MakeActions()
{
    actNewTask = MakeAction("actNewTask", "File", "&New", "Ctrl+N", 0);
    actOpen = MakeAction("actOpen", "File", "&Open...", "Ctrl+O", 1);
    actOpenAlg = MakeAction("actOpenAlg", "File", "Algorithm settings...");
    actOpenVeh = MakeAction("actOpenVeh", "File", "Vehicles...");
    actOpenPal = MakeAction("actOpenPal", "File", "Pallets...");
    actOpenItm = MakeAction("actOpenItm", "File", "Items...");
    actOpenRes = MakeAction("actOpenRes", "File", "Results...");
    actSave = MakeAction("actSave", "File", "&Save", "Ctrl+S", 2);
    actSaveAs = MakeAction("actSaveAs", "File", "Save &as...", nullptr, 3);
    actSaveAlg = MakeAction("actSaveAlg", "File", "Algorithm settings...");
    actSaveVeh = MakeAction("actSaveVeh", "File", "Vehicles...");
    actSavePal = MakeAction("actSavePal", "File", "Pallets...");
    actSaveItm = MakeAction("actSaveItm", "File", "Items...");
    actSaveRes = MakeAction("actSaveRes", "File", "Results...");
    actSaveRes2 = MakeAction("actSaveRes2", "File", "Results and plan...");
    actExit = MakeAction("actExit", "File", "E&xit");

    actNewVehicle = MakeAction("actNewVehicle", "Vehicles", "New vehicle", nullptr, 25);
    actCloneVehicle = MakeAction("actCloneVehicle", "Vehicles", "Clone vehicle", nullptr, 26);
    actDelVehicle = MakeAction("actDelVehicle", "Vehicles", "Delete vehicle", nullptr, 27);
    actClearVehicles = MakeAction("actClearVehicles", "Vehicles", "Clear vehicles", nullptr, 28);
    actAdvVehicle = MakeAction("actAdvVehicle", "Vehicles", "Advanced columns");
    // MakeGridManagers passes this checked state to ShowAdvanced, so the advanced columns are
    // asked for from the start, although the action itself is hidden.
    actAdvVehicle->SetChecked(true);
    actAdvVehicle->setVisible(false);

    actNewItem = MakeAction("actNewItem", "Items", "New item", nullptr, 25);
    actCloneItem = MakeAction("actCloneItem", "Items", "Clone item", nullptr, 26);
    actDelItem = MakeAction("actDelItem", "Items", "Delete item", nullptr, 27);
    actClearItems = MakeAction("actClearItems", "Items", "Clear items", nullptr, 28);
    actAdvItem = MakeAction("actAdvItem", "Items", "Advanced columns");
    actAdvItem->SetChecked(true);
    actAdvItem->setVisible(false);
    actNewItmGroup0 = MakeAction("actNewItmGroup0", "Items", "New group");
    actNewItmGroup1 = MakeAction("actNewItmGroup1", "Items", "New group of one kind");
    actNewItmGroup2 = MakeAction("actNewItmGroup2", "Items", "New group of several kinds");

    actNewPallet = MakeAction("actNewPallet", "Pallets", "New pallet", nullptr, 25);
    actClonePallet = MakeAction("actClonePallet", "Pallets", "Clone pallet", nullptr, 26);
    actDelPallet = MakeAction("actDelPallet", "Pallets", "Delete pallet", nullptr, 27);
    actClearPallets = MakeAction("actClearPallets", "Pallets", "Clear pallets", nullptr, 28);
    actDefPallets = MakeAction("actDefPallets", "Pallets", "Set as default", nullptr, 40);
    actAdvPallet = MakeAction("actAdvPallet", "Pallets", "Advanced columns");

    actDefAlg = MakeAction("actDefAlg", "Edit", "Set algorithm settings as default", nullptr, 40);
    actDefVehicles = MakeAction("actDefVehicles", "Vehicles", "Set as default", nullptr, 40);
    actDefItems = MakeAction("actDefItems", "Items", "Set as default", nullptr, 40);

    actEditUndo = MakeAction("actEditUndo", "Edit", "&Undo", "Ctrl+Z", 62);
    actEditUndo->SetHint(QStringLiteral("Undo last action"));
    actEditRedo = MakeAction("actEditRedo", "Edit", "&Redo", "Ctrl+Y", 63);
    actEditRedo->SetHint(QStringLiteral("Redo last undo action"));
    // Until the history allows them.
    actEditUndo->setEnabled(false);
    actEditRedo->setEnabled(false);

    actRun = MakeAction("actRun", "Run", "&Run", "F5", 10);
    // The run update enables it.
    actRun->setEnabled(false);
    actRunAndRec = MakeAction("actRunAndRec", "Run", "Run and record");
    actRunSelect = MakeAction("actRunSelect", "Run", "Run selected");
    actRunAddPack = MakeAction("actRunAddPack", "Run", "Add to the loading", nullptr, 11);
    actRestoreTask = MakeAction("actRestoreTask", "Solution", "Restore the task");
    actBuildReport = MakeAction("actBuildReport", "Solution", "Build report");
    actBuildReportDef = MakeAction("actBuildReportDef", "Solution", "Build default report");
    actStepStyle = MakeAction("actStepStyle", "Solution", "Step style");
    actPrintReport = MakeAction("actPrintReport", "Report", "&Print...", "Ctrl+P", 14);
    actRepHTM = MakeAction("actRepHTM", "Report", "HTML...");
    actRebuildReport = MakeAction("actRebuildReport", "Report", "Rebuild report");
    actLoadRTemplate = MakeAction("actLoadRTemplate", "Report", "Load template...");
    actSaveRTemplate = MakeAction("actSaveRTemplate", "Report", "Save template...");
    actTextEdit = MakeAction("actTextEdit", "Language", "&Edit text constans", "Ctrl+Shift+T");
    actHelp = MakeAction("actHelp", "Help", "&Help", "F1", 20);
    actHelpContext = MakeAction("actHelpContext", "Help", "Context help", nullptr, 21);
    actHelpStart = MakeAction("actHelpStart", "Help", "&Getting started");
    actHelpExamp = MakeAction("actHelpExamp", "Help", "&Examples", nullptr, 22);
    actAbout = MakeAction("actAbout", "Help", "&About...", nullptr, 23);
    actViewDB = MakeAction("actViewDB", "View", "Show/Hide &DB");
    actViewToolBar = MakeAction("actViewToolBar", "View", "Show/Hide toolbar");
    // Checked to match the main tool bar, which nothing in the constructor hides.
    actViewToolBar->SetChecked(true);
    actViewOnlineTbar = MakeAction("actViewOnlineTbar", "View", "Show/Hide online tips");
    actSettings = MakeAction("actSettings", "Edit", "Settings");
    actSetAlert = MakeAction("actSetAlert", "Edit", "&Alerts settings");
    // Both this action and actSetAlert open the alert settings. The lambdas capture nothing, so
    // they do not depend on the window.
    actSettings->OnExecute = [](TAction*) { ShowAlertSettings(); };
    actSetAlert->OnExecute = [](TAction*) { ShowAlertSettings(); };
    actSetServer = MakeAction("actSetServer", "Edit", "&Connection");
    actServer = MakeAction("actServer", "Run", "&On Server", nullptr, 30);
    actServer->SetHint(QStringLiteral("Make all calculations on server"));
    actServer->SetChecked(false);
    actDebugCheck = MakeAction("actDebugCheck", "Solution", "&Debug Check");
    actDebugCheck->setVisible(false);
}

// The window owns the entry, and a null parent leaves it outside any menu. The caption "-" makes a
// separator.
TMenuItem* TMainForm::AddMenu(TMenuItem* parent, const char* name, const char* caption)
{
    auto* item = new TMenuItem(this, QString::fromLatin1(name));
    item->SetCaption(QString::fromLatin1(caption));
    if (parent) parent->Add(item);
    return item;
}

// "actOpen" gives the entry "mitmOpen". The texts of such an entry belong to its action, which is
// why RegisterMenu passes over it.
void TMainForm::AddItem(TMenuItem* parent, TAction* action)
{
    // Items are named after their action, without its "act".
    auto* item = new TMenuItem(this, QStringLiteral("mitm") + action->Name().mid(3));
    item->SetAction(action);
    parent->Add(item);
}

void TMainForm::AddSeparator(TMenuItem* parent)
{
    // The counter rises before use, giving N1, N2 and so on, so separator names stay unique across
    // all menus. The temporary byte array lives until the call returns, which keeps the pointer
    // valid.
    AddMenu(parent, QStringLiteral("N%1").arg(++separators_).toLatin1().constData(), "-");
}

void TMainForm::MakeMenus()
{
    // Pairs with EndUpdate after the last menu; an early return in between would leave the menu in
    // its updating state.
    menuMain->BeginUpdate();
    mnFile = AddMenu(menuMain, "mnFile", "&File");
    AddItem(mnFile, actNewTask);
    AddItem(mnFile, actOpen);
    AddSeparator(mnFile);
    AddItem(mnFile, actSave);
    AddItem(mnFile, actSaveAs);
    AddSeparator(mnFile);
    // A submenu is attached to its parent before it is filled, so its place depends on where this
    // line stands and not on when its entries are added.
    mnImport = AddMenu(mnFile, "mnImport", "&Import");
    for (TAction* action : {actOpenAlg, actOpenVeh, actOpenPal, actOpenItm, actOpenRes}) AddItem(mnImport, action);
    mnExport = AddMenu(mnFile, "mnExport", "&Export");
    for (TAction* action : {actSaveAlg, actSaveVeh, actSavePal, actSaveItm, actSaveRes}) AddItem(mnExport, action);
    mnReport = AddMenu(mnFile, "mnReport", "Re&port");
    AddItem(mnReport, actRepHTM);
    AddSeparator(mnFile);
    AddItem(mnFile, actPrintReport);
    // Added without entries; this method only fixes its place in the File menu.
    mnRecentFiles = AddMenu(mnFile, "mnRecentFiles", "Recent &Files");
    AddSeparator(mnFile);
    AddItem(mnFile, actExit);

    mnView = AddMenu(menuMain, "mnView", "&View");
    for (TAction* action : {actViewDB, actViewToolBar, actViewOnlineTbar}) AddItem(mnView, action);

    mnEdit = AddMenu(menuMain, "mnEdit", "&Edit");
    AddItem(mnEdit, actEditUndo);
    AddItem(mnEdit, actEditRedo);
    AddSeparator(mnEdit);
    AddItem(mnEdit, actDefAlg);
    mitmVehicles = AddMenu(mnEdit, "mitmVehicles", "&Vehicles");
    for (TAction* action :
         {actAdvVehicle, actNewVehicle, actCloneVehicle, actDelVehicle, actClearVehicles, actDefVehicles})
        AddItem(mitmVehicles, action);
    mitmPallets = AddMenu(mnEdit, "mitmPallets", "&Pallets");
    for (TAction* action : {actAdvPallet, actNewPallet, actClonePallet, actDelPallet, actClearPallets, actDefPallets})
        AddItem(mitmPallets, action);
    mitmItems = AddMenu(mnEdit, "mitmItems", "&Items");
    for (TAction* action : {actAdvItem, actNewItem, actCloneItem, actDelItem, actClearItems, actDefItems,
                            actNewItmGroup0, actNewItmGroup1, actNewItmGroup2})
        AddItem(mitmItems, action);
    AddSeparator(mnEdit);
    mitmSettings = AddMenu(mnEdit, "mitmSettings", "&Settings");
    AddItem(mitmSettings, actSetAlert);
    AddItem(mitmSettings, actSetServer);

    mnRun = AddMenu(menuMain, "mnRun", "&Run");
    for (TAction* action : {actRun, actRunAddPack, actRunAndRec, actRunSelect}) AddItem(mnRun, action);
    // Made through AddMenu because the pointer is needed: the constructor hides this separator
    // together with mitemRestore, and AddSeparator returns nothing.
    mitemRestoreSeparator = AddMenu(mnRun, "mitemRestoreSeparator", "-");
    AddItem(mnRun, actServer);
    mitemRestore = AddMenu(mnRun, "mitemRestore", "R&estore");

    // Stays empty here. Its entries depend on the languages, which are loaded later in the
    // constructor and announce themselves through OnBuildLanguageMenu.
    mitmLang = AddMenu(menuMain, "mitmLang", "&Language");

    mnHelp = AddMenu(menuMain, "mnHelp", "&Help");
    for (TAction* action : {actHelp, actHelpContext, actHelpStart, actHelpExamp}) AddItem(mnHelp, action);
    AddSeparator(mnHelp);
    AddItem(mnHelp, actAbout);
    menuMain->EndUpdate();

    // Pop-up menus of their own.
    for (TMenuItem** popup : {&pmenuUndo, &pmenuRedo, &pmenuSStyle, &pmenuRTemplate}) {
        *popup = new TMenuItem(this);
        (*popup)->SetImages(&ilistMain);
    }
    // The loop creates the four pop-ups without names, so each gets its name here.
    pmenuUndo->setObjectName(QStringLiteral("pmenuUndo"));
    pmenuRedo->setObjectName(QStringLiteral("pmenuRedo"));
    pmenuSStyle->setObjectName(QStringLiteral("pmenuSStyle"));
    pmenuRTemplate->setObjectName(QStringLiteral("pmenuRTemplate"));
}

void TMainForm::MakeToolBar()
{
    tbarMain = new TToolBar(this, QStringLiteral("tbarMain"));
    addToolBar(Qt::TopToolBarArea, tbarMain);
    tbarMain->AddButton(actNewTask);
    tbarMain->AddButton(actOpen);
    tbarMain->AddButton(actSave);
    tbarMain->AddSeparator();
    tbarMain->AddButton(actSaveAs);
    tbarMain->AddSeparator();
    // Buttons appear in the order of these calls. The second argument ties the pop-up of the
    // history to the button, and the same pop-up goes to the undo controls.
    tbarMain->AddButton(actEditRedo, pmenuRedo);
    tbarMain->AddButton(actEditUndo, pmenuUndo);
    tbarMain->AddSeparator();
    tbarMain->AddButton(actRun);
    tbarMain->AddButton(actRunAddPack);
    tbarMain->AddSeparator();
    tbarMain->AddButton(actHelp);
    tbarMain->AddButton(actHelpContext);
    tbarMain->AddSeparator();
    tbarMain->AddButton(actAbout);
    tbarMain->AddButton(actPrintReport);
    tbarMain->AddSeparator();
    tbarMain->AddButton(actServer);
    tbarMain->AddButton(actHelpExamp, nullptr, true);

    // Gets no buttons here, and step 16 hides it while the server action is unchecked.
    tbarOnline = new TToolBar(this, QStringLiteral("tbarOnline"));
    addToolBar(Qt::TopToolBarArea, tbarOnline);
}

void TMainForm::MakeTaskPage()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    auto* row = new QHBoxLayout(client);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    pnlDB = new TCaptionPanel(client, QStringLiteral("pnlDB"), &ilistMain);
    pnlDB->SetCaption(QStringLiteral("Task database"));
    auto* dbLayout = new QVBoxLayout(pnlDB->Client());
    dbLayout->setContentsMargins(0, 0, 0, 0);
    treeDB = new THtmlTreeView(pnlDB->Client(), QStringLiteral("treeDB"), &ilistMain);
    calDB = new QCalendarWidget(pnlDB->Client());
    calDB->setObjectName(QStringLiteral("calDB"));
    dbLayout->addWidget(treeDB, 1);
    dbLayout->addWidget(calDB);
    pnlDB->setFixedWidth(200);
    pnlDB->setVisible(false);
    // The splitter resizes pnlDB. Both start hidden, and actViewDB, the action for the panel, is
    // hidden by the constructor too.
    splitterDB = new TSplitter(client, QStringLiteral("splitterDB"), pnlDB, Qt::Horizontal);
    splitterDB->setVisible(false);

    pagerMain = new TPager(client, QStringLiteral("pagerMain"), &ilistMain);
    pageTask = new TPagerPage(this, pagerMain, QStringLiteral("pageTask"));
    pageTask->SetCaption(QStringLiteral("Task"));
    row->addWidget(pnlDB);
    row->addWidget(splitterDB);
    // The stretch of 1 gives the pager all the width the database panel leaves.
    row->addWidget(pagerMain, 1);
    // The window takes ownership of the client widget, and with it of everything built inside.
    setCentralWidget(client);

    auto* column = new QVBoxLayout(pageTask);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pnlTaskTop = new QWidget(pageTask);
    pnlTaskTop->setObjectName(QStringLiteral("pnlTaskTop"));
    auto* top = new QHBoxLayout(pnlTaskTop);
    top->setContentsMargins(2, 2, 2, 2);
    edtUserList = new QLineEdit(pnlTaskTop);
    edtUserList->setObjectName(QStringLiteral("edtUserList"));
    edtSolName = new QLineEdit(pnlTaskTop);
    edtSolName->setObjectName(QStringLiteral("edtSolName"));
    top->addWidget(edtUserList);
    top->addWidget(edtSolName);
    column->addWidget(pnlTaskTop);

    // Makes a panel with its grid and appends both to the column, so the order of the calls is the
    // order on the page. The grid comes back through the last parameter, the panel as the result.
    auto panel = [&](const char* name, const char* caption, int height, const char* gridName, TGridView*& grid) {
        auto* made = new TCaptionPanel(pageTask, QString::fromLatin1(name), &ilistMain);
        made->SetCaption(QString::fromLatin1(caption));
        made->SetHeight(height);
        grid = new TGridView(made, QString::fromLatin1(gridName), &ilistMain);
        // The handler captures the window, so the destructor clears it before the managers go.
        made->OnResize = [this](TCaptionPanel* sender) { pnlTaskResize(sender); };
        // A height of 0 stands for the panel that takes the rest of the page: it alone gets a
        // stretch of 1, while the others keep theirs at 0.
        column->addWidget(made, height == 0 ? 1 : 0);
        return made;
    };
    // Appends a splitter below the panel made just before it, which is also the control it
    // resizes.
    auto splitter = [&](const char* name, QWidget* control) {
        auto* made = new TSplitter(pageTask, QString::fromLatin1(name), control);
        column->addWidget(made);
        return made;
    };
    // Tall enough for the opened speed group: its head, the four levels each
    // with its radio button, and the features row below them.
    pnlTaskAlg = panel("pnlTaskAlg", "<b>Algorithm settings</b>", 172, "gridAlg", gridAlg);
    splitterAlg = splitter("splitterAlg", pnlTaskAlg);
    pnlTaskVeh = panel("pnlTaskVeh", "<b>Vehicles</b>", 200, "gridVeh", gridVeh);
    // The name follows the panel below, the control is the one above: splitterPal resizes the
    // vehicles and splitterItm the pallets.
    splitterPal = splitter("splitterPal", pnlTaskVeh);
    pnlTaskPal = panel("pnlTaskPal", "<b>Pallets</b>", 150, "gridPal", gridPal);
    splitterItm = splitter("splitterItm", pnlTaskPal);
    pnlTaskItm = panel("pnlTaskItm", "<b>Items</b>", 0, "gridItm", gridItm);
    pnlTaskItm->SetFill(true);

    TGrid& items = gridItm->Grid();
    // Three rows of which two are fixed leave one row for data in an empty task.
    items.SetRowCount(3);
    items.SetFixedRows(2);
    // Three decimals, so 1.5 appears as 1.500; the vehicle grid gets the same format.
    items.SetFloatFormat("%.3f");
    items.SetDefaultEditor(edPositiveNumeric);
    gridVeh->Grid().SetFloatFormat("%.3f");
}

// Fills the registry that ApplyForm and CollectForm work on in the constructor. Each component is
// entered with the kind of text it carries.
void TMainForm::RegisterTextComponents()
{
    TComponentRegistry& r = textComponents;
    for (TToolBar* bar : {tbarMain, tbarOnline}) {
        r.Add(bar, TextKind::Other);
        // A tool bar's actions include its separators; their widgets are not tool buttons, so the
        // cast gives null and they are left out.
        for (QAction* entry : bar->actions())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(entry)))
                r.Add(button, TextKind::ToolButton);
    }
    r.Add(menuMain, TextKind::Other);
    RegisterMenu(menuMain);
    // Actions are entered from their list, once each, whether they appear in a menu, on a tool
    // bar, in both or in neither.
    for (TAction* action : mainActionManager->Actions()) r.Add(action, TextKind::Action);
    r.Add(pagerMain, TextKind::AdvOfficePager);
    r.Add(pageTask, TextKind::OfficePage);
    r.Add(pnlTaskTop, TextKind::Panel);
    r.Add(edtUserList, TextKind::Edit);
    r.Add(edtSolName, TextKind::Edit);
    const std::pair<TCaptionPanel*, TGridView*> panels[] = {
        {pnlTaskAlg, gridAlg}, {pnlTaskVeh, gridVeh}, {pnlTaskPal, gridPal}, {pnlTaskItm, gridItm}};
    // Runs parallel to the panels above. The item panel is the last and has no splitter below it;
    // the null keeps both arrays at the same length.
    TSplitter* const splitters[] = {splitterAlg, splitterPal, splitterItm, nullptr};
    for (std::size_t i = 0; i < std::size(panels); ++i) {
        r.Add(panels[i].first, TextKind::AdvPanel);
        r.Add(panels[i].second, TextKind::AdvStringGrid);
        if (splitters[i]) r.Add(splitters[i], TextKind::Splitter);
    }
    r.Add(pnlDB, TextKind::AdvPanel);
    r.Add(treeDB, TextKind::HTMLTreeview);
    r.Add(calDB, TextKind::Other);
    r.Add(splitterDB, TextKind::Splitter);
    for (TMenuItem* popup : {pmenuUndo, pmenuRedo, pmenuSStyle, pmenuRTemplate}) r.Add(popup, TextKind::Other);
    r.Add(timerInit, TextKind::Timer);
    r.Add(timerContextHelp, TextKind::Timer);
}

// Goes down the menu depth first. An entry with an action is skipped together with whatever lies
// below it.
void TMainForm::RegisterMenu(TMenuItem* menu)
{
    for (int i = 0; i < menu->Count(); ++i) {
        TMenuItem* item = menu->Items(i);
        // An entry that shows an action is the action itself.
        if (item->Action()) continue;
        textComponents.Add(item, TextKind::MenuItem);
        RegisterMenu(item);
    }
}

void TMainForm::MakeGridManagers(GridMngMaker& maker)
{
    // The panel adapters are made first, since the managers get plain pointers to them. They are
    // members, destroyed after the destructor's body has deleted the managers, so those pointers
    // hold as long as a manager lives.
    panelItm_ = std::make_unique<TTaskGridPanel>(*pnlTaskItm, *gridItm);
    panelVeh_ = std::make_unique<TTaskGridPanel>(*pnlTaskVeh, *gridVeh);
    panelAlg_ = std::make_unique<TTaskGridPanel>(*pnlTaskAlg, *gridAlg);
    GridMng* items = maker.MakeItems(*this, job, gridItm->Grid(), panelItm_.get());
    // Entered under the grid and under its panel, so an event from either finds the same manager.
    gridMngs[gridItm] = items;
    gridMngs[pnlTaskItm] = items;
    GridMng* vehicles = maker.MakeVehicles(*this, job, gridVeh->Grid(), panelVeh_.get());
    gridMngs[gridVeh] = vehicles;
    gridMngs[pnlTaskVeh] = vehicles;
    GridMng* alg = maker.MakeAlg(*this, job, gridAlg->Grid(), panelAlg_.get());
    gridMngs[gridAlg] = alg;
    gridMngs[pnlTaskAlg] = alg;
    // A maker may return null; the map then holds a null entry, which the destructor passes over.
    if (items) items->ShowAdvanced(actAdvItem->Checked());
    if (vehicles) vehicles->ShowAdvanced(actAdvVehicle->Checked());
    // The pallet widgets have entries without a manager, so code that looks them up must expect
    // null.
    gridMngs[gridPal] = nullptr;
    gridMngs[pnlTaskPal] = nullptr;
}

void TMainForm::FormCreate(QObject* /*sender*/)
{
    // Reaches only the widgets that exist now; one added later has to be marked separately.
    EnableDragImages(this);
    // The pager fills the client area through the window's layout.
    pnlTaskPal->SetCollapsed(true);
    pnlTaskAlg->SetCollapsed(true);
    // Clears the flag and also sets the title and the state of the run action for the new, empty
    // task.
    SetModified(0);
    BuildReportTemplateMenu();
    // Comes after the panels are collapsed and the flag is cleared, so whatever the settings
    // change is not overwritten by those steps.
    LoadSettings();
    // The last step of the start, so the timer begins only when the rest of the window is in
    // place.
    timerInit->SetEnabled(true);
}

// Kind 0 marks the task as unchanged, any other kind records a change. The title and the run
// action are brought up to date either way.
void TMainForm::SetModified(const std::uint8_t& kind)
{
    if (kind == 0) {
        modified = 0;
        // Save is switched off only for a task that has a file; one without a name keeps the
        // action as it was.
        if (!fileName.empty()) actSave->setEnabled(false);
    } else {
        // The first change keeps its own kind, a further one turns the flag to 6, even when the
        // kind is the same: 0, then 2, gives 2, and another 2 gives 6.
        modified = modified == 0 ? kind : 6;
        actSave->setEnabled(true);
    }
    // Called directly with no sender, so the run action follows the change at once.
    actRunUpdate(nullptr);
    UpdateCaption();
}

void TMainForm::UpdateCaption()
{
    // A changed task from "/data/box.x" shows the edition name followed by " [box.x]*"; an
    // unchanged task without a file shows the edition name alone.
    std::string caption = kEditionName;
    if (!fileName.empty()) caption += " [" + AfterLastSeparator(fileName) + "]";
    if (modified != 0) caption += "*";
    setWindowTitle(TGridView::ScreenText(caption));
}

std::string TMainForm::GetVehicleKindName(const Ptr<KESL::Q6D::IVehicle>& vehicle)
{
    // No vehicle at all is named like a container.
    return GetVehicleKindText(vehicle ? vehicle->GetKind() : KESL::Q6D::kKindContainer);
}

std::string TMainForm::GetItemKindName(const Ptr<KESL::Q6D::IItem>& /*item*/) { return GetItemText(0); }

// The index is asked for at each call rather than kept, so the page is found wherever it stands
// among the result pages.
void TMainForm::ShowTaskPage() { pagerMain->SetActivePageIndex(pageTask->PageIndex()); }

void NotifyModified(const std::uint8_t& kind)
{
    // Changes reported before the window is made or after it is gone are dropped.
    if (MainForm) MainForm->SetModified(kind);
}

bool IsControlShown(const QWidget* control)
{
    // Climbs from the control to its top-level window and stops at the first hidden widget, so a
    // control inside a hidden panel counts as not shown. A null control passes the loop and gives
    // true.
    for (const QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (widget->isHidden()) return false;
    }
    return true;
}

void EnableDragImages(QWidget* control)
{
    if (!control) return;
    control->setProperty(kDragImageProperty, true);
    // Only direct children are listed, because the recursion covers the deeper ones; a full search
    // at each level would mark the same widgets again and again.
    for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) EnableDragImages(child);
}

// Returns the current language's text for the key, or the default when there is no window or no
// language to ask.
std::string SoapErrorText(const std::string& key, const std::string& defaultText)
{
    if (!MainForm || MainForm->langs.empty()) return defaultText;
    LangMulti& langs = MainForm->langs;
    TextElement& element = langs[static_cast<std::size_t>(langs.current)].others["soap_error"][key];
    // The element is a reference into the language, so the default is stored there as well as
    // returned. A later call with another default for the same key gets the stored text.
    if (element.name.empty()) element.name = defaultText;
    return element.name;
}
