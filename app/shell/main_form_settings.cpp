// The main window's layout and the user's choices between runs: the
// solution name per language, the window's geometry and state, the tool
// bars, the task panels' heights, the items and vehicles grids' columns and
// the recent files, kept under the product key of the registry; the
// Recent Files menu, and which part of the job a file action stands for.
#include "app/shell/main_form.h"

#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/screen_fit.h"
#include "app/platform/splitter.h"

#include <QDir>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

namespace {

const QString kProduct = QString::fromLatin1(TRegistry::kProductKey);

// The least a restored window keeps, as far as the screen allows.
constexpr QSize kLeastWindowSize(320, 240);

QString RecentName(int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "file%02d", n);
    return QString::fromLatin1(name);
}

// The height a panel has when shown open: a collapsed one is only its
// caption bar now, and that height must not become its open height.
int OpenHeight(const TCaptionPanel* panel) { return panel->Collapsed() ? panel->ExpandedHeight() : panel->height(); }

}  // namespace

void TMainForm::LoadSettings()
{
    TRegistry registry;
    const QString code = QString::fromStdString(langs.GetCurrentCode());
    registry.OpenKey(kProduct + QStringLiteral("\\Text-") + code, true);
    if (const auto name = registry.ReadString(QStringLiteral("SolutionName"))) edtSolName->setText(*name);
    registry.CloseKey();

    registry.OpenKey(kProduct + QStringLiteral("\\Location"), true);
    const auto w = registry.ReadInteger(QStringLiteral("MainWidth"));
    const auto h = registry.ReadInteger(QStringLiteral("MainHeight"));
    const auto l = registry.ReadInteger(QStringLiteral("MainLeft"));
    const auto t = registry.ReadInteger(QStringLiteral("MainTop"));
    if (w || h || l || t) {
        // On the screen the program runs on now, whatever the file says;
        // what had to change is written back at the next close, so a bad
        // file costs one start at most.
        const QRect stored(l.value_or(x()), t.value_or(y()), w.value_or(width()), h.value_or(height()));
        const QRect fitted = FitOnScreen(l.value_or(x()), t.value_or(y()), w.value_or(width()), h.value_or(height()),
                                         *this, kLeastWindowSize);
        resize(fitted.size());
        move(fitted.topLeft());
        if (fitted != stored) fittedGeometry = fitted;
        frameFit = std::make_unique<TFrameFit>(*this, [this] { FitLayoutToWindow(); });
    }
    // The task database is never shown at start.
    pnlDB->setVisible(false);
    actViewDB->SetChecked(false);
    splitterDB->setVisible(false);
    if (const auto shown = registry.ReadBool(QStringLiteral("TbarMain_Visible"))) {
        actViewToolBar->SetChecked(*shown);
        tbarMain->setVisible(actViewToolBar->Checked());
    }
    if (const auto shown = registry.ReadBool(QStringLiteral("TbarOnline_Visible"))) {
        actViewOnlineTbar->SetChecked(*shown);
        tbarOnline->setVisible(actViewOnlineTbar->Checked() && actServer->Checked());
    }
    const std::pair<const char*, TCaptionPanel*> panels[] = {
        {"MainpnlTaskAlgHeight", pnlTaskAlg},
        {"MainpnlTaskVehHeight", pnlTaskVeh},
        {"MainpnlTaskPalHeight", pnlTaskPal}};
    for (const auto& [name, panel] : panels) {
        if (const auto stored = registry.ReadInteger(QString::fromLatin1(name)))
            panel->SetHeight(WithinBounds(*stored, panel->CaptionHeight(), std::max(height(), panel->CaptionHeight())));
    }
    if (const auto state = registry.ReadInteger(QStringLiteral("MainWindowState"))) {
        if (*state == 1)
            setWindowState(Qt::WindowMinimized);
        else if (*state == 2)
            setWindowState(Qt::WindowMaximized);
        else
            setWindowState(Qt::WindowNoState);
    }
    registry.CloseKey();

    registry.OpenKey(kProduct + QStringLiteral("\\TableState"), true);
    const std::tuple<const char*, const char*, TGridView*, TAction*> tables[] = {
        {"ItmColumns", "ItmAdvState", gridItm, actAdvItem}, {"VehColumns", "VehAdvState", gridVeh, actAdvVehicle}};
    for (const auto& [columns, advanced, view, action] : tables) {
        GridMng* manager = ManagerOf(view);
        if (!manager) continue;
        if (const auto widths = registry.ReadString(QString::fromLatin1(columns)))
            manager->SetColWidthsText(widths->toStdString());
        // Only while the user can switch them is the stored choice his.
        const auto shown = registry.ReadBool(QString::fromLatin1(advanced));
        if (shown && action->isVisible()) manager->ShowAdvanced(*shown);
    }
    registry.CloseKey();
    FitLayoutToWindow();

    registry.OpenKey(kProduct + QStringLiteral("\\RecentFiles"), true);
    for (int n = 0; n < 100; ++n) {
        const auto name = registry.ReadString(RecentName(n));
        if (!name) break;
        recentFiles.push_back(TGridView::EngineText(*name));
    }
    UpdateRecentFiles();
    registry.CloseKey();
}

void TMainForm::FitLayoutToWindow()
{
    for (TCaptionPanel* panel : {pnlTaskAlg, pnlTaskVeh, pnlTaskPal}) {
        const int most = std::max(height(), panel->CaptionHeight());
        if (panel->ExpandedHeight() <= most) continue;
        // On a shown page the resize handler may open a collapsed panel
        // to the height it takes; it stays as it was.
        const bool collapsed = panel->Collapsed();
        panel->SetHeight(most);
        if (collapsed) panel->SetCollapsed(true);
    }
    for (TGridView* view : {gridItm, gridVeh}) {
        TGrid& grid = view->Grid();
        for (int col = 0; col < grid.AllColCount(); ++col)
            if (grid.ColWidth(col) > width()) grid.SetColWidth(col, width());
    }
}

void TMainForm::SaveSettings()
{
    TRegistry registry;
    const QString code = QString::fromStdString(langs.GetCurrentCode());
    registry.OpenKey(kProduct + QStringLiteral("\\Text-") + code, true);
    registry.WriteString(QStringLiteral("SolutionName"), edtSolName->text());
    registry.CloseKey();

    registry.OpenKey(kProduct + QStringLiteral("\\Location"), true);
    // Only the normal geometry is kept, so a maximised window comes back
    // to it when restored.
    const Qt::WindowStates state = windowState();
    const bool minimised = state.testFlag(Qt::WindowMinimized);
    const bool maximised = state.testFlag(Qt::WindowMaximized);
    if (!minimised && !maximised && !state.testFlag(Qt::WindowFullScreen)) {
        registry.WriteInteger(QStringLiteral("MainWidth"), width());
        registry.WriteInteger(QStringLiteral("MainHeight"), height());
        registry.WriteInteger(QStringLiteral("MainLeft"), x());
        registry.WriteInteger(QStringLiteral("MainTop"), y());
    } else if (fittedGeometry) {
        // What the start had to fit replaces what did not fit.
        const QRect normal = normalGeometry().isValid() ? normalGeometry() : *fittedGeometry;
        registry.WriteInteger(QStringLiteral("MainWidth"), normal.width());
        registry.WriteInteger(QStringLiteral("MainHeight"), normal.height());
        registry.WriteInteger(QStringLiteral("MainLeft"), normal.x());
        registry.WriteInteger(QStringLiteral("MainTop"), normal.y());
    }
    registry.WriteBool(QStringLiteral("TbarMain_Visible"), actViewToolBar->Checked());
    registry.WriteBool(QStringLiteral("TbarOnline_Visible"), actViewOnlineTbar->Checked());
    registry.WriteInteger(QStringLiteral("MainpnlTaskAlgHeight"), OpenHeight(pnlTaskAlg));
    registry.WriteInteger(QStringLiteral("MainpnlTaskVehHeight"), OpenHeight(pnlTaskVeh));
    registry.WriteInteger(QStringLiteral("MainpnlTaskPalHeight"), OpenHeight(pnlTaskPal));
    registry.WriteInteger(QStringLiteral("MainWindowState"), minimised ? 1 : maximised ? 2 : 0);
    registry.CloseKey();

    registry.OpenKey(kProduct + QStringLiteral("\\TableState"), true);
    if (GridMng* items = ManagerOf(gridItm)) {
        registry.WriteString(QStringLiteral("ItmColumns"), QString::fromStdString(items->GetColWidthsText()));
        registry.WriteBool(QStringLiteral("ItmAdvState"), items->IsAdvanced());
    }
    if (GridMng* vehicles = ManagerOf(gridVeh)) {
        registry.WriteString(QStringLiteral("VehColumns"), QString::fromStdString(vehicles->GetColWidthsText()));
        registry.WriteBool(QStringLiteral("VehAdvState"), vehicles->IsAdvanced());
    }
    registry.CloseKey();

    // Empty names leave no gap. The first missing number ends the list on
    // reading, so the number after the last one is removed: what a longer
    // list wrote there before would come back otherwise.
    registry.OpenKey(kProduct + QStringLiteral("\\RecentFiles"), true);
    int n = 0;
    for (const std::string& name : recentFiles) {
        if (name.empty()) continue;
        registry.WriteString(RecentName(n++), TGridView::ScreenText(name));
    }
    registry.DeleteValue(RecentName(n));
    registry.CloseKey();
}

KESL::Q6D::PartKind TMainForm::FileKindOfAction(const QObject* sender) const
{
    using namespace KESL::Q6D;
    const std::pair<const TAction*, PartKind> kinds[] = {
        {actOpen, kPartData},        {actSave, kPartData},        {actSaveAs, kPartData},
        {actOpenAlg, kPartAlg},      {actSaveAlg, kPartAlg},      {actOpenVeh, kPartVehicles},
        {actSaveVeh, kPartVehicles}, {actOpenItm, kPartItems},    {actSaveItm, kPartItems},
        {actOpenRes, kPartResults},  {actSaveRes, kPartResults}, {actSaveRes2, kPartResults}};
    for (const auto& [action, kind] : kinds) {
        if (sender == action) return kind;
    }
    // The pallets and every other sender: no part of the job.
    return 9;
}

void TMainForm::UpdateRecentFiles(const char* name)
{
    if (name && *name) {
        std::string entry = name;
        // Without resolving links: the name stays the one the user chose.
        if (entry.front() != '/')
            entry = TGridView::EngineText(QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') +
                                                          TGridView::ScreenText(entry)));
        const auto same = std::find(recentFiles.begin(), recentFiles.end(), entry);
        if (same != recentFiles.end()) recentFiles.erase(same);
        recentFiles.push_front(entry);
        while (recentFiles.size() > kMaxRecentFiles) recentFiles.pop_back();
    }

    menuMain->BeginUpdate();
    mnRecentFiles->Clear();
    int position = 0;
    for (const std::string& file : recentFiles) {
        const int n = position++;
        if (file.empty()) continue;
        auto* item = new TMenuItem(this, RecentName(n));
        item->SetCaption(TGridView::ScreenText(file));
        item->SetHint(TGridView::ScreenText(file));
        item->OnClick = [this](TMenuItem* sender) { RecentFileClick(sender); };
        mnRecentFiles->Add(item);
    }
    menuMain->EndUpdate();
}

void TMainForm::RecentFileClick(QObject* sender)
{
    const auto* item = dynamic_cast<const TMenuItem*>(sender);
    if (!item || item->Hint().isEmpty()) return;
    // A file gone since shows its alert from LoadFile; its entry stays.
    const std::string name = TGridView::EngineText(item->Hint());
    if (OpenDocument(name.c_str())) RememberDocument(name);
}
