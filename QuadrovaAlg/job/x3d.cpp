/*
 * Writes a solution as an XML plan below a root named "q6d"; reading is not offered. Write accepts
 * a solution and passes its task and result to WriteResult, which writes the times, then the
 * items, then one scheme for each packed element. Items must come first: WriteItem fills the
 * number map through which the schemes refer to them. Within a scheme the blocks are likewise
 * numbered before the objects that point to them.
 */
#include "job/x3d.h"

#include "core/format.h"
#include "core/method.h"
#include "geometry/crank.h"
#include "job/solution.h"
#include "model/freight_car.h"
#include "model/item_rules.h"
#include "placement/block_if.h"
#include "placement/block_uni.h"
#include "placement/box_impl.h"
#include "result/pack_result.h"

namespace KESL::Q6D {

namespace {

constexpr const char* kTimeFormat = "%d/%m/%Y-%H:%M:%S";
// The blocks of a scheme: the placed blocks of one item type, along x.
const StepStyle kBlockSteps(1, 0);

// The content stays null because xmlNewChild expects special characters in it to be escaped
// already; callers add text afterwards.
xmlNodePtr AddChild(xmlNodePtr parent, const char* name) { return xmlNewChild(parent, nullptr, BAD_CAST name, nullptr); }

xmlNodePtr AddWhole(xmlNodePtr parent, const char* name, Long value)
{
    xmlNodePtr child = AddChild(parent, name);
    xmlNodeAddContent(child, BAD_CAST FormatC(16, "%d", static_cast<int>(value)).c_str());
    return child;
}

void SetWholeAttribute(xmlNodePtr node, const char* name, Long value)
{
    SetAttribute(node, name, FormatC(16, "%d", static_cast<int>(value)));
}

// The side door decides from where a freight car's box is loaded; any other
// vehicle is loaded from its end.
const char* LoadDirection(const IVehicle* vehicle, const Ptr<IBoxPos3d>& box)
{
    // A null vehicle fails the cast too and is treated as loaded from its end.
    const auto* car = dynamic_cast<const FreightCar*>(vehicle);
    if (!car) return "+x";
    switch (car->DoorSide(box)) {
    case -1: return "+x";
    case 0: return "-y";
    default: return "-x";
    }
}

}  // namespace

X3D::X3D(const std::string& path, int mode, const std::string& version, const std::string& encoding)
    : XML(path, mode, std::string(), version, encoding)
{
    // Only a document being written gets the root name; one opened in another mode keeps its own.
    if (Mode() == kWrite && doc_)
        if (xmlNodePtr root = xmlDocGetRootElement(doc_)) xmlNodeSetName(root, BAD_CAST "q6d");
    // Both members refer to the same adapter; WriteScheme calls it through plugin_.
    plugin_ = new XMLAdapterQ6D();
    adapter = plugin_;
}

X3D::X3D(std::ostream& out, const std::string& version, const std::string& encoding)
    : XML(out, std::string(), version, encoding)
{
    if (doc_)
        if (xmlNodePtr root = xmlDocGetRootElement(doc_)) xmlNodeSetName(root, BAD_CAST "q6d");
    plugin_ = new XMLAdapterQ6D();
    adapter = plugin_;
}

X3D::~X3D()
{
    // Both references are given up before the document is closed, since either one alone would
    // keep the adapter alive.
    plugin_.reset();
    adapter.reset();
    Close();
}

// Leaves its arguments untouched and returns the code that Write gives for a kind or object it
// does not take.
Byte X3D::Read(const Char&, const Ptr<Root>&, const Ptr<IStorage>&) { return 5; }

// The object must be a Solution, not just any packing result, because the task is taken from it.
// That task may be null; WriteResult then leaves out times and items.
Byte X3D::Write(const Char& kind, const Ptr<Root>&, const Ptr<IStorage>& object)
{
    if (kind != kPlanKind || !object) return 5;
    const auto* solution = dynamic_cast<const Solution*>(object.get());
    if (!solution) return 5;
    return WriteResult(solution->task.get(), *solution);
}

// Gives the item the number in next and moves next on: with next at 3 the node gets id 3 and the
// following item 4. A null item or parent writes nothing and uses up no number.
xmlNodePtr X3D::WriteItem(const Ptr<IItem3d>& item, xmlNodePtr parent, ItemNumbers& numbers, ULong& next)
{
    if (!item || !parent) return nullptr;
    xmlNodePtr node = AddChild(parent, "item");
    AddNodeText(AddChild(node, "name"), item->GetName());
    IXMLAdapter::AddColor(AddChild(node, "color"), item->GetColor());
    SetAttribute(node, "kind", ItemKindName(item->GetKind()));
    AddWhole(node, "length", static_cast<Long>(item->GetSize(kAxisX)));
    AddWhole(node, "width", static_cast<Long>(item->GetSize(kAxisY)));
    AddWhole(node, "height", static_cast<Long>(item->GetSize(kAxisZ)));
    // The largest double has 309 digits before the point, far more than the 16 that serve for
    // whole numbers.
    xmlNodeAddContent(AddChild(node, "mass"), BAD_CAST FormatC(400, "%.2f", item->GetMass()).c_str());
    SetWholeAttribute(node, "id", static_cast<Long>(next));
    // The key is the item's own pointer, so a scheme finds the number only through the same
    // object, not through an equal copy.
    numbers[Ptr<IItem>(item)] = next;
    ++next;
    return node;
}

Byte X3D::WriteResult(const ITask* task, const PackResult& result)
{
    xmlNodePtr root = doc_ ? xmlDocGetRootElement(doc_) : nullptr;
    // The document and its root must exist before anything is added; otherwise 3 is returned and
    // nothing is written.
    if (!root) return 3;
    xmlNodePtr node = AddChild(root, "result");
    if (task) {
        AddNodeText(AddChild(node, "create_time"), TimeToText(task->GetCreateTime(), kTimeFormat));
        AddNodeText(AddChild(node, "confirm_time"), TimeToText(task->GetConfirmTime(), kTimeFormat));
    }
    // Whole seconds, cut toward zero.
    AddWhole(node, "duration", static_cast<Long>(result.GetWorkTime()));
    xmlNodePtr plan = AddChild(node, "plan");
    ItemNumbers numbers;
    if (const Ptr<ItemList> items = task ? task->GetItems() : Ptr<ItemList>()) {
        xmlNodePtr list = AddChild(plan, "items");
        ULong next = 1;
        // Entries that are no IItem3d are passed over without taking a number, so the written ids
        // run from 1 without gaps.
        for (const Ptr<IItem>& item : *items)
            if (const Ptr<IItem3d> item3d = DynamicCast<IItem3d>(item)) WriteItem(item3d, list, numbers, next);
    }
    for (const Ptr<PackResultElement>& element : result.GetElements())
        if (element) WriteScheme(*element, plan, numbers);
    return 0;
}

// Writes vehicle, blocks and objects in this order; the block loop fills blockAt, which the object
// loop reads.
void X3D::WriteScheme(const PackResultElement& element, xmlNodePtr plan, ItemNumbers& numbers)
{
    xmlNodePtr scheme = AddChild(plan, "scheme");
    AddWhole(scheme, "index", static_cast<Long>(element.index_value));
    AddWhole(scheme, "quantity", static_cast<Long>(element.GetQuantity()));
    const Ptr<IVehicle> vehicle = element.GetVehicle();
    Ptr<IVehicle> written = vehicle;
    // An element's vehicle can itself be a box around another vehicle; the inner one is written
    // then.
    if (const auto* box = dynamic_cast<const tBoxImpl<3>*>(vehicle.get())) written = box->GetVehicle();
    plugin_->WriteVehicle(DynamicCast<IStorage>(written), scheme, nullptr);

    // Lower corner -> number of the block placed there, for the objects.
    std::map<std::uint64_t, ULong> blockAt;
    xmlNodePtr blocks = AddChild(scheme, "blocks");
    ULong number = 1;
    ULong step = 0;
    for (const Ptr<IBoxPos>& entry : element.GetStep(kBlockSteps)) {
        const Ptr<IBoxPos3d> box = DynamicCast<IBoxPos3d>(entry);
        if (!box) continue;
        xmlNodePtr block = AddChild(blocks, "block");
        AddWhole(block, "x", box->MinCoord(kAxisX));
        AddWhole(block, "y", box->MinCoord(kAxisY));
        AddWhole(block, "z", box->MinCoord(kAxisZ));
        AddNodeText(AddChild(block, "c"), CrankToText(box->GetCrank()));
        // Only a Block3dUni has counts along the axes: 4 by 3 by 2 pieces give l 4, w 3 and h 2.
        // Other placed items get no such nodes.
        if (const auto* uni = dynamic_cast<const Block3dUni*>(box->GetItem().get())) {
            AddWhole(block, "l", static_cast<Long>(uni->GetAmount(kAxisX)));
            AddWhole(block, "w", static_cast<Long>(uni->GetAmount(kAxisY)));
            AddWhole(block, "h", static_cast<Long>(uni->GetAmount(kAxisZ)));
        }
        AddNodeText(AddChild(block, "dir"), LoadDirection(vehicle.get(), box));
        for (const auto& [item, count] : element.GetStepItemList(step, kBlockSteps)) {
            // The node's text is the count and its id names the entry in the items list.
            xmlNodePtr i = AddWhole(block, "i", static_cast<Long>(count));
            SetWholeAttribute(i, "id", static_cast<Long>(numbers[item]));
        }
        SetWholeAttribute(block, "id", static_cast<Long>(number));
        // If block 2 has its corner 0 at (1200, 0, 0), an object's box with that same corner is
        // later written with id 2.
        blockAt[PointKey(box->CornerXYZ(0))] = number;
        ++number;
        ++step;
    }

    xmlNodePtr objects = AddChild(scheme, "objects");
    const Ptr<IPackManager> sets = element.GetPackManager();
    // Without packed sets the scheme keeps an empty objects node.
    if (!sets) return;
    for (tIter<Ptr<IPackedSet>> it = sets->Begin(); !it.AtEnd(); ++it) {
        const Ptr<IPackedSet>& set = *it;
        if (!set) continue;
        // A box holding a block stands for the boxes of the block's parts.
        BoxPosList boxes;
        for (tIter<Ptr<IBoxPos3d>> b = set->Begin(); !b.AtEnd(); ++b) {
            const Ptr<IBoxPos3d>& box = *b;
            if (!box) continue;
            // The parts replace the block's box: one with six part positions adds six entries.
            // splice moves the list nodes instead of copying them.
            if (dynamic_cast<const IBlock3d*>(box->GetItem().get()))
                boxes.splice(boxes.end(), box->BlockPartPositions());
            else
                boxes.push_back(Ptr<IBoxPos>(box));
        }
        // A set that yields no boxes still gets its object node.
        xmlNodePtr object = AddChild(objects, "object");
        for (const Ptr<IBoxPos>& box : boxes) {
            if (!box) continue;
            // operator[] gives 0 for a corner at which no block was recorded; block numbers start
            // at 1, so 0 names none of them.
            SetWholeAttribute(AddChild(object, "b"), "id", static_cast<Long>(blockAt[PointKey(box->CornerXYZ(0))]));
        }
    }
}

}  // namespace KESL::Q6D
