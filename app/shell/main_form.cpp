#include "app/shell/main_form.h"

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* owner) : QMainWindow(owner)
{
    setObjectName(QStringLiteral("MainForm"));
    mainActionManager = new TActionList(this, &ilistMain);
    menuMain = new TMainMenu(this, QStringLiteral("menuMain"), &ilistMain);

    menuMain->BeginUpdate();
    mnFile = AddMenu(QStringLiteral("mnFile"), QStringLiteral("&File"));
    mnView = AddMenu(QStringLiteral("mnView"), QStringLiteral("&View"));
    mnEdit = AddMenu(QStringLiteral("mnEdit"), QStringLiteral("&Edit"));
    mnRun = AddMenu(QStringLiteral("mnRun"), QStringLiteral("&Run"));
    mitmLang = AddMenu(QStringLiteral("mitmLang"), QStringLiteral("&Language"));
    mnHelp = AddMenu(QStringLiteral("mnHelp"), QStringLiteral("&Help"));

    actExit = new TAction(mainActionManager, QStringLiteral("actExit"), QStringLiteral("File"));
    actExit->SetCaption(QStringLiteral("E&xit"));
    actExit->OnExecute = [this](TAction*) { close(); };
    auto* exitItem = new TMenuItem(this, QStringLiteral("mitmExit"));
    exitItem->SetAction(actExit);
    mnFile->Add(exitItem);
    menuMain->EndUpdate();

    tbarMain = new TToolBar(this, QStringLiteral("tbarMain"));
    addToolBar(Qt::TopToolBarArea, tbarMain);

    pagerMain = new TPager(this, QStringLiteral("pagerMain"), &ilistMain);
    pageTask = new TPagerPage(this, pagerMain, QStringLiteral("pageTask"));
    pageTask->SetCaption(QStringLiteral("Task"));
    setCentralWidget(pagerMain);

    // The designed client area.
    resize(817, 729);
    UpdateCaption();
    MainForm = this;
}

TMainForm::~TMainForm()
{
    if (MainForm == this) MainForm = nullptr;
    delete mainActionManager;
}

TMenuItem* TMainForm::AddMenu(const QString& name, const QString& caption)
{
    auto* item = new TMenuItem(this, name);
    item->SetCaption(caption);
    menuMain->Add(item);
    return item;
}

void TMainForm::UpdateCaption()
{
    setWindowTitle(QString::fromLatin1(kEditionName));
}
