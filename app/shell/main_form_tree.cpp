// The task database beside the task page: a catalogue tree of ready
// vehicles whose entries are added to the vehicles table by a double click,
// Enter or a drag onto the vehicles grid, the tree's stored expanded state,
// and the showing and hiding of its panel.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/grids/grid_objects.h"
#include "app/platform/caption_panel.h"
#include "app/platform/html_tree.h"
#include "app/platform/registry.h"
#include "app/platform/splitter.h"
#include "model/veh_info.h"

namespace {

// The vehicle description an entry holds, null for anything else.
Ptr<KESL::Q6D::IVehInfo> VehicleOf(const THtmlTreeNode* node)
{
    if (!IsVehicleEntry(node)) return {};
    return Ptr<KESL::Q6D::IVehInfo>(dynamic_cast<KESL::Q6D::IVehInfo*>(node->Object().get()));
}

void CollectStates(const QTreeWidgetItem* node, int level, std::vector<int>& next,
                   std::vector<std::pair<QString, std::int32_t>>& values)
{
    if (level <= 1) {
        values.emplace_back(QStringLiteral("Level%1_%2").arg(level).arg(next[static_cast<std::size_t>(level)]++),
                            node->isExpanded() ? 1 : 0);
    }
    for (int i = 0; i < node->childCount(); ++i) CollectStates(node->child(i), level + 1, next, values);
}

}  // namespace

bool IsVehicleEntry(const THtmlTreeNode* node)
{
    if (!node || node->IsCategory() || node->childCount() > 0) return false;
    const auto* parent = dynamic_cast<const THtmlTreeNode*>(node->parent());
    return parent && parent->IsCategory() && parent->Category() == kVehicleCategory;
}

std::vector<std::pair<QString, std::int32_t>> TreeStateValues(const QTreeWidget& tree)
{
    std::vector<std::pair<QString, std::int32_t>> values;
    std::vector<int> next(2, 0);
    for (int i = 0; i < tree.topLevelItemCount(); ++i) CollectStates(tree.topLevelItem(i), 0, next, values);
    return values;
}

void TMainForm::treeDBDblClick(QObject* /*sender*/)
{
    const Ptr<KESL::Q6D::IVehInfo> vehicle = VehicleOf(treeDB->Selected());
    if (!vehicle) return;
    Ptr<Root> object(vehicle);
    if (GridMng* vehicles = ManagerOf(pnlTaskVeh)) vehicles->DropObject(object);
}

void TMainForm::treeDBKeyPress(QObject* sender, QChar& key)
{
    if (key == QChar(13)) treeDBDblClick(sender);
}

TDragForGridObject* TMainForm::treeDB_StartDrag(QObject* /*sender*/)
{
    delete dragObject;
    dragObject = nullptr;
    const Ptr<KESL::Q6D::IVehInfo> vehicle = VehicleOf(treeDB->Selected());
    if (!vehicle) return nullptr;
    dragObject = new TDragForGridObject(treeDB, Ptr<Root>(vehicle));
    return dragObject;
}

void TMainForm::gridDragOver(QObject* /*sender*/, TGridDragObject* source, bool& accept)
{
    if (GridMng* vehicles = ManagerOf(pnlTaskVeh))
        vehicles->DragOver(dynamic_cast<TDragForGridObject*>(source), accept);
}

void TMainForm::gridVehDragDrop(QObject* /*sender*/, TGridDragObject* source)
{
    if (GridMng* vehicles = ManagerOf(pnlTaskVeh)) vehicles->DragDrop(dynamic_cast<TDragForGridObject*>(source));
}

void TMainForm::treeDBAnchorClick(QObject* /*sender*/, const QString& /*anchor*/) {}

void TMainForm::actViewDBExecute(QObject* /*sender*/)
{
    pnlDB->setVisible(false);
    splitterDB->setVisible(false);
    actViewDB->setVisible(false);
}

void TMainForm::pnlDBClose(QObject* /*sender*/)
{
    // The panel has hidden itself.
    actViewDB->SetChecked(false);
    splitterDB->setVisible(false);
}

void TMainForm::SaveTreeState(bool store)
{
    if (!store) return;
    TRegistry registry;
    if (!registry.OpenKey(QString::fromLatin1(TRegistry::kProductKey) + QStringLiteral("\\TreeDB"), true)) return;
    for (const auto& [name, value] : TreeStateValues(*treeDB)) registry.WriteInteger(name, value);
    registry.CloseKey();
}

void TMainForm::FormClose(QObject* /*sender*/)
{
    treeDB->clear();
    CloseResultPages();
    if (LangText* lang = CurrentLanguage(langs)) lang->CollectUndoRedo(undoRedo);
    langs.SaveCurrentLanguage();
    SaveSettings();
}
