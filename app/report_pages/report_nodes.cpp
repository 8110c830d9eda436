/*
 * Keeps the table of the tree's node kinds and makes their captions and hints. Build fills two
 * maps from it: the live entries, which translations overwrite, and an English copy whose formats
 * serve as the fallback. A request for a caption or hint first refreshes the live entry from the
 * current language, then formats it with the caller's text. Build has to run before the first
 * request, or Get adds an entry without texts.
 */
#include "app/report_pages/report_nodes.h"

#include <exception>

#include "app/grids/grid_texts.h"
#include "core/format.h"

namespace {

// A caption or hint holds at most 1023 characters; longer ones are cut.
constexpr std::size_t kTextRoom = 1024;

// One row of the table; its position is the TreeNodeID, so rows must keep the order of the enum.
// The empty rows hold null pointers, are never built from, and keep the rows after them at their
// numbers.
struct NodeText {
    std::int32_t image;
    const char* name;
    const char* hint;
};

// Entries 0 to 26 and 32 to 35; 27 to 31 are copied from 21 to 25.
const NodeText kNodes[kTreeNodeCount] = {
    {103, "%s", "Main template."},
    {106, "Style of steps", "Style of steps."},
    {150, "Planes", "Flat set of blocks and items."},
    {91, "Multi blocks", "Complex blocks, wich conatains items of different types."},
    {92, "Unified blocks", "Simple block, wich contains items of same type."},
    {31, "Single items", "Single items, this style suppose big number of steps."},
    {107, "X-Layers", "Layers of unified blocks along X direction."},
    {108, "Y-Layers", "Layers of unified blocks along Y direction."},
    {109, "Z-Layers", "Layers of unified blocks along Z direction."},
    {110, "Direction of steps", "Direction of steps of packing."},
    {111, "X-Direction", "Pack steps along X direction."},
    {112, "Y-Direction", "Pack steps along Y direction."},
    {113, "Z-Direction", "Pack steps along Z direction."},
    {4, "Settings", "Show algorithm settings."},
    {74, "Info", "Common information."},
    {163, "Recommend", "Recommendations for result of packing."},
    {114, "Task", "Information about original task."},
    {2, "Vehicles List", "Original list of vehicles."},
    {3, "Pallets List", "Original list of pallets."},
    {1, "Items List", "Original list of items."},
    {75, "Table", "Table of packed items."},
    {2, "Vehicles", "Results of vehicle packing."},
    {31, "Items", "Information about one packed item in vehicle."},
    {1, "Steps", "Information about one packed step in vehicle."},
    {3, "Pallets", "Results of pallet packing."},
    {1, "Items", "Information about one packed item in pallete."},
    {77, "Steps", "Graphic steps of packing."},
    {},
    {},
    {},
    {},
    {},
    {105, "Rest", "Show information about rest of packing."},
    {2, "Vehicle's Rest", "Rest of vehicles."},
    {3, "Pallet's Rest", "Rest of pallets."},
    {1, "Item's Rest", "Rest of items."},
};

// The offset takes 21 to 27 and 25 to 31. It is one more than the five copied entries because node
// 26, which has a row of its own, lies between the two ranges.
constexpr int kCopiedFirst = 21;
constexpr int kCopiedLast = 25;
constexpr int kCopyOffset = 6;

// Translation changes the entries in place; the English ones stay here to
// fall back on.
ReportNodeDescriptors::Map& Builtins()
{
    static ReportNodeDescriptors::Map builtins;
    return builtins;
}

const ObjGridColDescr* FindBuiltin(TreeNodeID id)
{
    // A find rather than an index, so asking for an unknown id adds nothing to the English map.
    const auto it = Builtins().find(id);
    return it == Builtins().end() ? nullptr : &it->second;
}

// An unnamed container takes the name of the report pages.
void NameContainer(TextContainer& container)
{
    if (container.name.empty()) container.name = GetHintText(26);
}

// The entry of id, first brought up to date from the current language.
ObjGridColDescr& TranslatedEntry(TreeNodeID id)
{
    // A reference into the live map: the translation assigned below stays in the catalogue. When
    // the language has no text for the key, the entry keeps the texts it had.
    ObjGridColDescr& entry = ReportNodeDescriptors::Get(id);
    const TextElement* element = GridTextLanguage().forms["FrameRep"].Find(entry.key);
    if (element) entry = *element;
    return entry;
}

std::string Formatted(const std::string& format, const std::string& builtin, const std::string& text)
{
    // The text is passed even to a format that takes none; printf formatting ignores surplus
    // arguments.
    return KESL::FormatC(kTextRoom, KESL::CheckedPrintfFormat(format.c_str(), builtin.c_str()), text.c_str());
}

}  // namespace

// Assigns by id, so a second call puts the English texts back over translated ones. References
// obtained from Get stay valid, since the map's elements are not moved.
void ReportNodeDescriptors::Build()
{
    Map& entries = Entries();
    Map& builtins = Builtins();
    auto build = [&](int n) {
        const TreeNodeID id = static_cast<TreeNodeID>(n);
        const NodeText& node = kNodes[n];
        entries[id] = ObjGridColDescr(n, node.image, node.name, node.hint);
        builtins[id] = entries[id];
    };
    // The bound is 21 + 6 = 27, so this builds 0 to 26. It has to come before the copying, which
    // reads 21 to 25 from the maps.
    for (int n = 0; n < kCopiedFirst + kCopyOffset; ++n) build(n);
    for (int n = kCopiedFirst; n <= kCopiedLast; ++n) {
        const TreeNodeID copy = static_cast<TreeNodeID>(n + kCopyOffset);
        // The copy takes the key along with the texts, so one translation serves both 21 and 27.
        entries[copy] = entries[static_cast<TreeNodeID>(n)];
        builtins[copy] = builtins[static_cast<TreeNodeID>(n)];
    }
    // Starts at 25 + 6 + 1 = 32, just after the last copy, and ends at 35.
    for (int n = kCopiedLast + kCopyOffset + 1; n < kTreeNodeCount; ++n) build(n);
}

ObjGridColDescr& ReportNodeDescriptors::Get(TreeNodeID id) { return Entries()[id]; }

ReportNodeDescriptors::Map& ReportNodeDescriptors::Entries()
{
    static Map entries;
    return entries;
}

std::string ReportNodeDescriptors::BuiltinTitle(TreeNodeID id)
{
    const ObjGridColDescr* builtin = FindBuiltin(id);
    // An entry that Get adds for an unknown id is a default descriptor too, so its title and this
    // fallback agree in their conversions.
    return builtin ? builtin->GetTitleHtml() : ObjGridColDescr().GetTitleHtml();
}

std::string ReportNodeDescriptors::BuiltinHint(TreeNodeID id)
{
    const ObjGridColDescr* builtin = FindBuiltin(id);
    return builtin ? builtin->GetHintHtml() : std::string();
}

void ReportNodeDescriptors::CollectTexts(TextContainer& container)
{
    NameContainer(container);
    // The map runs by ascending id, so under a shared key entry 27 is stored after 21 and replaces
    // it.
    for (const auto& [id, entry] : Entries()) container[entry.key].AssignColDescr(entry);
}

void ReportNodeDescriptors::ApplyTexts(TextContainer& container)
{
    NameContainer(container);
    for (auto& [id, entry] : Entries()) {
        // Find leaves the container as it is; an entry without a stored text keeps its own.
        if (const TextElement* element = container.Find(entry.key)) entry = *element;
    }
}

std::string GetRepNodeCaption(TreeNodeID id, const std::string& text)
{
    // A failure in the lookup or in the formatting costs one caption and does not reach the code
    // that fills the tree.
    try {
        return Formatted(TranslatedEntry(id).GetTitleHtml(), ReportNodeDescriptors::BuiltinTitle(id), text);
    } catch (const std::exception&) {
        return std::string();
    }
}

std::string GetRepNodeHint(TreeNodeID id, const std::string& text)
{
    // Fails the same way as the caption: an empty hint instead of an exception.
    try {
        return Formatted(TranslatedEntry(id).GetHintHtml(), ReportNodeDescriptors::BuiltinHint(id), text);
    } catch (const std::exception&) {
        return std::string();
    }
}
