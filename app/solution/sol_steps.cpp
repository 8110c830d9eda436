// The step style of a solution page, chosen from its tool bar, and the
// pictures of its steps page.
#include <QByteArray>
#include <QMenu>
#include <QToolButton>

#include "app/platform/action.h"
#include "app/platform/html_view.h"
#include "app/platform/menu.h"
#include "app/solution/sol_frame.h"
#include "app/solution/sol_host.h"
#include "app/view3d/view_step_style.h"
#include "reports/report.h"

using KESL::Q6D::MakePictKey;

namespace {

constexpr int kStepPictureSide = 500;
constexpr int kStepPictureQuality = 90;

// The menu popped up under the button's lower-left corner.
void PopUpUnder(QToolButton* button, TMenuItem* menu)
{
    // The corner is in the button's own coordinates and popup wants screen ones, hence
    // mapToGlobal. QMenu::popup returns at once, so the choice arrives later through the menu's
    // own signals.
    if (!button || !menu) return;
    menu->Menu()->popup(button->mapToGlobal(button->rect().bottomLeft()));
}

}  // namespace

// Each click handler gets its own button, because the menu is placed by the sender's rectangle.
void TFrameSol::MakeStepControls()
{
    toolSStyleLevel->setText(QStringLiteral("Step &Style"));
    toolSStyleLevel->setToolTip(QStringLiteral("Choose style of steps"));
    toolSStyleDir->setText(QStringLiteral("Step &Direction"));
    toolSStyleDir->setToolTip(QStringLiteral("Choose direction of steps"));
    connect(toolSStyleLevel, &QToolButton::clicked, this, [this] { toolSStyleLevelClick(toolSStyleLevel); });
    connect(toolSStyleDir, &QToolButton::clicked, this, [this] { toolSStyleDirClick(toolSStyleDir); });
    // The steps view pulls its pictures through this callback while it shows the report. The array
    // comes back empty when there is no main view or no picture could be made.
    htmlSolSteps->OnImageRequest = [this](const std::string& source) {
        QByteArray stream;
        htmlSolStepsImageRequest(htmlSolSteps, source, stream);
        return stream;
    };
}

void TFrameSol::toolSStyleLevelDropDown(QToolButton*)
{
    if (ISolHost* host = SolHost()) host->SolBuildStepLevelMenu(host->SolStepMenu(), stepStyle.level);
}

void TFrameSol::toolSStyleDirDropDown(QToolButton*)
{
    if (ISolHost* host = SolHost()) host->SolBuildStepDirMenu(host->SolStepMenu(), stepStyle.direction);
}

// Both buttons fill the same host menu, so it must be rebuilt for this button before it is popped
// up; otherwise it could show the other button's entries. Without a host nothing happens.
void TFrameSol::toolSStyleLevelClick(QToolButton* sender)
{
    toolSStyleLevelDropDown(sender);
    if (ISolHost* host = SolHost()) PopUpUnder(sender, host->SolStepMenu());
}

void TFrameSol::toolSStyleDirClick(QToolButton* sender)
{
    toolSStyleDirDropDown(sender);
    if (ISolHost* host = SolHost()) PopUpUnder(sender, host->SolStepMenu());
}

// The new level is stored first, because both views and FillResultTable read it from stepStyle.
// FillResultTable writes the built-in column titles, so ApplyTableTitles has to follow it to put
// the language's titles back. The tree is refilled before it is synchronised with the view.
void TFrameSol::SetStepStyle(KESL::Char level)
{
    stepStyle.level = level;
    SetViewStepStyle(mainView, stepStyle);
    SetViewStepStyle(view, stepStyle);
    FillResultTable();
    ApplyTableTitles();
    FillBoxListTree();
    SyncTreeToView();
}

// Keeps the same order as SetStepStyle for the same reasons; a new display that depends on
// stepStyle has to be refreshed in both.
void TFrameSol::SetStepDirection(KESL::UShort direction)
{
    stepStyle.direction = direction;
    SetViewStepStyle(mainView, stepStyle);
    SetViewStepStyle(view, stepStyle);
    FillResultTable();
    ApplyTableTitles();
    FillBoxListTree();
    SyncTreeToView();
}

void TFrameSol::htmlSolStepsImageRequest(QObject*, const std::string& source, QByteArray& stream)
{
    if (!mainView) return;
    // The step style is part of the key, so a change of level or direction doesn't bring up a
    // picture drawn for another style. The reference points into the store: what is rendered below
    // is kept for the next request.
    KESL::Q6D::Q6DPict& picture = pictures[MakePictKey(source, stepStyle, 0, 0)];
    // An entry that is still empty is rendered now, and tried again on a later request if that
    // fails. The first four characters of the source are dropped: a source of ten characters
    // passes on its last six, one of four or fewer an empty string.
    if (!picture.data || picture.size < 1) {
        // The summary view keeps these settings: its panel shows them next.
        mainView->Reset(source.size() > 4 ? source.substr(4) : std::string());
        RenderViewPicture(mainView, kStepPictureSide, kStepPictureSide, picture, kStepPictureQuality);
    }
    if (picture.data && picture.size > 0)
        stream.append(reinterpret_cast<const char*>(picture.data.get()), picture.size);
}
