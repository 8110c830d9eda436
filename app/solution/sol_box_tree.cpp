/*
 * Writes the HTML captions of the box list tree and fills the tree from the solution.
 * FillBoxListTree makes a node per result element, puts its steps under it and the step's items
 * under those, taking the steps from the packed sets or from GetStep as stepStyle.level decides.
 * Names are escaped, and item colours are used only where they stand out from the tree's
 * background.
 */
#include "app/solution/sol_box_tree.h"

#include <cstdio>

#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/solution/html_escape.h"
#include "app/solution/sol_frame.h"
#include "app/solution/sol_images.h"
#include "placement/packed_set.h"

using namespace KESL::Q6D;

namespace {

// The height axis of a packed set.
constexpr KESL::UShort kHeightAxis = 2;
constexpr int kPlaneImage = 150;
// Below this squared distance an item colour does not stand out.
constexpr int kMinColourDistance = 400;

std::string Colour(std::uint32_t color)
{
    // Holds "#", six digits and the terminator; the mask below keeps a larger value from needing
    // more digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(color & 0xFFFFFFu));
    return text;
}

std::string ItemName(const IItem* item) { return item ? HtmlEscape(item->GetName()) : std::string(); }

// A missing item counts as white, which UseItemColour refuses, so its caption gets no font colour.
std::uint32_t ItemColour(const IItem* item)
{
    return item ? static_cast<std::uint32_t>(item->GetColor() & 0xFFFFFFu) : static_cast<std::uint32_t>(kWhite);
}

// A translation may show the plane's height range; the English text takes
// no numbers, and the checking formatter refuses numbers it does not take.
std::string PlaneText(const IPackedSet& set)
{
    const std::string ranged = GetHintText(33, set.MinCoord(kHeightAxis), set.MaxCoord(kHeightAxis));
    return ranged.empty() ? GetHintText(33) : ranged;
}

// Engine names are windows-1251.
QString Html(const std::string& text) { return TGridView::ScreenText(text); }

}  // namespace

bool UseItemColour(std::uint32_t color, std::uint32_t background)
{
    const std::uint32_t c = color & 0xFFFFFFu;
    const std::uint32_t b = background & 0xFFFFFFu;
    if (c == kWhite) return false;
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int diff = static_cast<int>((b >> shift) & 0xFFu) - static_cast<int>((c >> shift) & 0xFFu);
        // Squared differences are summed over the three channels. On a background of 0xFFFFFF,
        // colour 0xFFFFF0 gives 15 * 15 = 225 and is refused, while 0xFFFFEB gives 20 * 20 = 400
        // and is just accepted.
        d += diff * diff;
    }
    return d >= kMinColourDistance;
}

std::string BoxTreeVehicleCaption(const PackResultElement& element)
{
    return "<img src=\"idx:" + std::to_string(VehicleImage(element.GetVehicle().get())) + "\"/> <b>" +
           HtmlEscape(element.GetName()) + "</b> [" + std::to_string(element.GetQuantity()) + "]";
}

std::string BoxTreeStepCaption(int number, const IItem* item, std::uint32_t background)
{
    const std::string head = "<img src=\"idx:" + std::to_string(ItemImage(item)) + "\"/> " + std::to_string(number) + ":";
    const std::uint32_t c = ItemColour(item);
    if (!UseItemColour(c, background)) return head + "<b>" + ItemName(item) + "</b>";
    return head + "<font color=\"" + Colour(c) + "\"><b>" + ItemName(item) + "</b></font>";
}

std::string BoxTreePlaneCaption(int number, const std::string& planeText)
{
    return "<img src=\"idx:" + std::to_string(kPlaneImage) + "\"/> " + std::to_string(number) + ":<b>" + planeText +
           "</b>";
}

std::string BoxTreeItemCaption(KESL::ULong count, const IItem* item, std::uint32_t background)
{
    const std::string head = "<b>" + std::to_string(count) + " - ";
    const std::uint32_t c = ItemColour(item);
    if (!UseItemColour(c, background)) return head + "<i>" + ItemName(item) + "</i></b>";
    return head + "<font color=\"" + Colour(c) + "\"><i>" + ItemName(item) + "</i></font></b>";
}

void TFrameSol::FillBoxListTree()
{
    // Cleared before the check, so a frame without a solution shows an empty tree and not the
    // previous result.
    treeSolBoxList->clear();
    if (!solution) return;
    const std::uint32_t background = treeSolBoxList->BackgroundColor();
    for (const Ptr<PackResultElement>& e : solution->GetElements()) {
        if (!e) continue;
        THtmlTreeNode* vehicle =
            treeSolBoxList->AddNode(nullptr, new THtmlTreeNode(Html(BoxTreeVehicleCaption(*e)), Ptr<Root>(e.get())));
        // Vehicle nodes carry their result element, step nodes their index from 0, and item nodes
        // -1, so an item can't be mistaken for a step.
        const auto addItems = [&](THtmlTreeNode* step, const ItemCountList& items, bool skipNone) {
            for (const auto& [item, count] : items) {
                if (skipNone && count == 0) continue;
                treeSolBoxList->AddNode(step, new THtmlTreeNode(Html(BoxTreeItemCaption(count, item.get(), background)),
                                                                std::int32_t{-1}));
            }
            THtmlTreeView::CollapseAll(step);
        };
        // At level -1 each packed set is one step, captioned by its box when it holds exactly one
        // and as a plane otherwise.
        if (stepStyle.level == -1) {
            const Ptr<IPackManager> planes = e->GetPackManager();
            // An element without a pack manager keeps its vehicle node but gets no steps.
            if (!planes) continue;
            std::int32_t i = 0;
            for (auto it = planes->Begin(); !it.AtEnd(); ++it, ++i) {
                const Ptr<IPackedSet>& set = *it;
                std::string caption;
                if (set->Size() == 1) {
                    const Ptr<IBoxPos3d> box = set->Front();
                    caption = BoxTreeStepCaption(i + 1, box ? box->GetItem().get() : nullptr, background);
                } else {
                    caption = BoxTreePlaneCaption(i + 1, PlaneText(*set));
                }
                // Each step goes in above the earlier ones, so the last step is on top and step 0
                // at the bottom; ShowFirstStep relies on that index. The caption shows i + 1, the
                // node keeps i.
                THtmlTreeNode* step = treeSolBoxList->AddFirstChild(vehicle, new THtmlTreeNode(Html(caption), i));
                addItems(step, e->GetStepItems(set), false);
            }
            continue;
        }
        std::int32_t i = 0;
        for (const Ptr<IBoxPos>& s : e->GetStep(stepStyle)) {
            // A position that is not a 3-D box still gets a step, with an empty item name, so that
            // i stays in line with the step list.
            const auto* box = dynamic_cast<const IBoxPos3d*>(s.get());
            const Ptr<IItem> item = box ? box->GetItem() : Ptr<IItem>();
            THtmlTreeNode* step = treeSolBoxList->AddFirstChild(
                vehicle, new THtmlTreeNode(Html(BoxTreeStepCaption(i + 1, item.get(), background)), i));
            // Items with a count of 0 are skipped here, unlike in the packed-set branch above.
            addItems(step, e->GetStepItemList(static_cast<KESL::ULong>(i), stepStyle), true);
            ++i;
        }
    }
    // Selecting the view's vehicle and step waits for the 3-D view's sync.
}
