#pragma once
// The catalogue of the kinds of node a report's template tree shows: each
// kind's image, caption and hint, in English until the current language's
// "FrameRep" texts translate them. The tree, the step-style menus and the
// report frame's text hooks all read the one process-wide map.
#include <cstdint>
#include <map>
#include <string>

#include "app/grids/col_descr.h"
#include "app/lang/lang_text.h"

// Compared and ordered by number; 27 to 31 are the parts of the steps
// section that repeat 21 to 25 of the result table.
enum TreeNodeID : std::uint8_t {
    tnTemplate = 0,
    tnStepStyles = 1,
    tnPlanes = 2,
    tnMultiBlocks = 3,
    tnUnifiedBlocks = 4,
    tnSingleItems = 5,
    tnXLayers = 6,
    tnYLayers = 7,
    tnZLayers = 8,
    tnStepDirections = 9,
    tnXDirection = 10,
    tnYDirection = 11,
    tnZDirection = 12,
    tnSettings = 13,
    tnInfo = 14,
    tnRecommend = 15,
    tnTask = 16,
    tnTaskVehicles = 17,
    tnTaskPallets = 18,
    tnTaskItems = 19,
    tnTable = 20,
    tnTableVehicles = 21,
    tnTableVehicleItems = 22,
    tnTableVehicleSteps = 23,
    tnTablePallets = 24,
    tnTablePalletItems = 25,
    tnSteps = 26,
    tnStepsVehicles = 27,
    tnStepsVehicleItems = 28,
    tnStepsVehicleSteps = 29,
    tnStepsPallets = 30,
    tnStepsPalletItems = 31,
    tnRest = 32,
    tnRestVehicles = 33,
    tnRestPallets = 34,
    tnRestItems = 35,
};

inline constexpr int kTreeNodeCount = 36;

class ReportNodeDescriptors {
public:
    using Map = std::map<TreeNodeID, ObjGridColDescr>;

    ReportNodeDescriptors() = delete;

    // Every entry 0 to 35 with its English texts, replacing what was there.
    static void Build();
    // The entry of id; a default descriptor (no texts, no image) is added
    // for an id without one.
    static ObjGridColDescr& Get(TreeNodeID id);
    static Map& Entries();

    // The English caption and hint formats of id as Build made them (the
    // default descriptor's for an id it did not make); a translation whose
    // conversions differ from these gives way to them.
    static std::string BuiltinTitle(TreeNodeID id);
    static std::string BuiltinHint(TreeNodeID id);

    // The catalogue's halves of the report frame's text hooks. Both name an
    // unnamed container with hint 26. Collecting stores every entry under
    // its key, so of the entries sharing a key the highest id is kept;
    // applying copies every stored key's texts into its entries.
    static void CollectTexts(TextContainer& container);
    static void ApplyTexts(TextContainer& container);
};

// The node's caption HTML, its image and name, with text filling a "%s" of
// the name (the template's name for node 0; the other names take nothing).
// At most 1023 characters; "" when formatting fails.
std::string GetRepNodeCaption(TreeNodeID id, const std::string& text = std::string());
// The node's hint as plain text, formatted the same way.
std::string GetRepNodeHint(TreeNodeID id, const std::string& text = std::string());
