/*
 * Holds the column descriptors of the items grid in one shared map, and reads, checks and formats
 * cells that carry one or two numbers around a '/' mark. Build fills the map; before that, Find
 * gives null and GetItmColDescr a default descriptor. The face methods all take a cell's text from
 * the grid and split it with FaceParts: a text without the mark goes the one-value way of the base
 * descriptor, a text with it is handled value by value. FacesText makes such a text from two
 * numbers, and CheckedFaces reads one back into them.
 */
#include "app/grids/itm_columns.h"

#include <string_view>
#include <vector>

#include "app/grids/grid_texts.h"
#include "app/platform/grid/grid_types.h"
#include "core/format.h"

namespace {

constexpr char kFaceMark = '/';

// The result is a view into the caller's characters, so it must not outlive them. A text of blanks
// alone gives an empty view.
std::string_view TrimmedText(std::string_view text)
{
    // Space and the control characters count as blank. The cast keeps bytes from 128 up, such as
    // those of UTF-8 letters, from being negative where char is signed and so being trimmed away.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) < 33; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The values of a cell, trimmed: one without a mark, else one per mark and
// one more.
std::vector<std::string_view> FaceParts(std::string_view text)
{
    // The parts are views into the text, so callers keep the cell's string in a variable of their
    // own while they use them.
    std::vector<std::string_view> parts;
    // Each round cuts off what stands before the next mark: "5 / 7" gives "5" and leaves " 7" for
    // the last push. A lone "/" gives two empty parts, "1/2/3" gives three.
    for (std::size_t mark; (mark = text.find(kFaceMark)) != std::string_view::npos; text.remove_prefix(mark + 1))
        parts.push_back(TrimmedText(text.substr(0, mark)));
    // An empty list here means that no mark was found; the text then passes on untouched, blanks
    // included.
    parts.push_back(parts.empty() ? text : TrimmedText(text));
    return parts;
}

std::string InFormat(const TGrid& grid, double value)
{
    // The format comes from the grid at run time and meets a double here; printf with a conversion
    // for another type would be undefined behaviour, hence the check with "%g" beside it.
    return KESL::FormatC(512, KESL::CheckedPrintfFormat(grid.FloatFormat().c_str(), "%g"), value);
}

const char* const kTooManyFaces = "Cell holds more than two values";

// A face without a limit shows as nothing beside its mark.
std::string JoinFaces(const std::string& low, const std::string& high)
{
    // The mark stays even with two empty values, so that FaceParts still finds two parts in the
    // result.
    if (low.empty() && high.empty()) return std::string(1, kFaceMark);
    if (low.empty()) return std::string(1, kFaceMark) + " " + high;
    if (high.empty()) return low + " " + kFaceMark;
    return low + " " + kFaceMark + " " + high;
}

}  // namespace

std::int32_t ItmGridColDescr::GetIntValue(TGrid& grid, int row, int col)
{
    // The class name in front makes this a direct call of the base method; without it the override
    // would call itself without end. The same holds for the two methods below.
    return ObjGridColDescr::GetIntValue(grid, row, col);
}

void ItmGridColDescr::SetIntValue(TGrid& grid, int row, std::int32_t value, int col)
{
    ObjGridColDescr::SetIntValue(grid, row, value, col);
}

void ItmGridColDescr::CheckIntValue(TGrid& grid, int row, bool& alarm, int col)
{
    ObjGridColDescr::CheckIntValue(grid, row, alarm, col);
}

ItmColumnDescriptors::Table& ItmColumnDescriptors::Entries()
{
    // Made at the first call, so code that runs during static initialization can use it too. The
    // map is ordered by column number, which gives the help order its left-to-right sequence.
    static Table table;
    return table;
}

// Can run again at any time, but each run puts the English texts back, so a language has to be
// applied after it. Entries are assigned in place, and pointers from Find stay valid.
void ItmColumnDescriptors::Build()
{
    constexpr std::int32_t kSize = 100000000;
    const ItmGridColDescr rows[] = {
        {icName, 0, "Name", -1, -1, -1, "Name of item.\nFor information purpose only, not using in calculation.", "",
         "", edNormal, 0},
        {icQuantity, 0, "Quantity", -1, 0, 1000000, "Quantity of avalible for packing items of that type.",
         "Min quantity of items is %d.", "Max quantity of items is %d.", edNormal, 0},
        {icColor, 33, "Color", -1, 0, 0, "Color of item, it's using for draw items on packing schemes.", "", "",
         edNormal, 0},
        {icLength, 8, "Length", -1, 1, kSize, "Length of item in millimeters.", "Min length of item is %d.",
         "Max length of item is %d.", edPositiveNumeric, 1},
        {icWidth, 9, "Width", -1, 1, kSize, "Width of item in millimeters.", "Min width of item is %d.",
         "Max width of item is %d.", edPositiveNumeric, 1},
        {icHeight, 10, "Height", -1, 1, kSize, "Height of item in millimeters.", "Min height of item is %d.",
         "Max height of item is %d.", edPositiveNumeric, 1},
        {icMass, 32, "Mass", -1, 0, kSize, "Mass of item in kilogramms.", "Min mass of item is %d.",
         "Max mass of item is %d.", edFloat, 0},
        {icHFixed, 56, "H-Fixed", -1, 0, 0,
         "Do not turn over, height of item must be directed along the height of vehicle.", "", "", edNone, 0},
        {icLFixed, 57, "L-Fixed", -1, 0, 0, "Leight of item must be directed along the length of vehicle.", "", "",
         edNone, 0},
        {icLPress, 59, "L-Press", -1, 0, kSize,
         "Maximal total mass of items,\nwhich can be placed on top of that item,\nwhen its length directed "
         "verticaly.\nAll that rests on it counts, the whole stack above;\n"
         "0 means nothing may be placed on it.\nThis value to make no sense if H-Fixed is checked.",
         "Min press value of item is %d.", "Max press value of item is %d.", edFloat, -1},
        {icWPress, 60, "W-Press", -1, 0, kSize,
         "Maximal total mass of items,\nwhich can be placed on top of that item,\nwhen its width directed "
         "verticaly.\nAll that rests on it counts, the whole stack above;\n"
         "0 means nothing may be placed on it.\nThis value to make no sense if H-Fixed is checked.",
         "Min press value of item is %d.", "Max press value of item is %d.", edFloat, -1},
        {icHPress, 61, "H-Press", -1, 0, kSize,
         "Maximal total mass of items,\nwhich can be placed on top of that item,\nwhen its height directed "
         "verticaly.\nAll that rests on it counts, the whole stack above;\n"
         "0 means nothing may be placed on it.",
         "Min press value of item is %d.", "Max press value of item is %d.", edFloat, -1},
    };
    Table& table = Entries();
    // The key is the row's own code, so the order of the array does not matter; two rows with one
    // code would leave only the later one.
    for (const ItmGridColDescr& row : rows) table[static_cast<ItmGridColumns>(row.code)] = row;
}

ItmGridColDescr* ItmColumnDescriptors::Find(ItmGridColumns col)
{
    // The pointer leads into the shared table: a change made through it is seen by every later
    // lookup.
    Table& table = Entries();
    auto it = table.find(col);
    return it == table.end() ? nullptr : &it->second;
}

ItmGridColDescr GetItmColDescr(ItmGridColumns col)
{
    const ItmGridColDescr* entry = ItmColumnDescriptors::Find(col);
    return entry ? *entry : ItmGridColDescr();
}

std::string ItmGridColDescr::FacesText(const TGrid& grid, double low, double high) const
{
    const auto text = [&](double value) {
        // The value that means "no limit" becomes an empty text, but only when it is zero or
        // negative; a positive empty_value is printed like any number.
        return empty_value <= 0 && value == static_cast<double>(empty_value) ? std::string() : InFormat(grid, value);
    };
    // With an empty_value of -1 and the format "%g", 250 and 250 give "250", -1 and 250 give "/
    // 250", and -1 twice gives an empty text without a mark.
    return low == high ? text(low) : JoinFaces(text(low), text(high));
}

ItmGridColDescr::Faces ItmGridColDescr::CheckedFaces(TGrid& grid, int row, int col) const
{
    // A negative column stands for the descriptor's own.
    const int c = col < 0 ? code : col;
    const std::string text = grid.Text(c, row);
    const std::vector<std::string_view> parts = FaceParts(text);
    if (parts.size() == 1) {
        const double value = CheckedFloatText(text);
        return {value, value};
    }
    // Thrown before any value is read, so "1/2/3" fails for its count even when a part is no
    // number.
    if (parts.size() > 2) throw TGridConversionError(kTooManyFaces);
    return {CheckedFloatText(parts[0]), CheckedFloatText(parts[1])};
}

void ItmGridColDescr::CheckFaces(TGrid& grid, int row, bool& alarm, int col)
{
    const int c = col < 0 ? code : col;
    const std::string text = grid.Text(c, row);
    const std::vector<std::string_view> parts = FaceParts(text);
    // The base check does the whole job for one value, its alarm included, so nothing may be set
    // after it.
    if (parts.size() == 1) {
        CheckFloatValue(grid, row, alarm, c);
        return;
    }
    std::string message;
    if (parts.size() > 2) {
        message = GetHintText(0, text, kTooManyFaces);
        alarm = true;
    }
    // Stops at the first message, so a bad low value hides a bad high one; with too many values
    // the message is already there and no part is checked.
    for (std::size_t i = 0; message.empty() && i < parts.size(); ++i) message = FloatTextAlarm(parts[i], alarm);
    SetAlarm(grid, row, c, message);
}

void ItmGridColDescr::ShowFacesInFormat(TGrid& grid, int row, int col)
{
    const int c = col < 0 ? code : col;
    const std::string text = grid.Text(c, row);
    const std::vector<std::string_view> parts = FaceParts(text);
    if (parts.size() == 1) {
        ShowInFormat(grid, row, c);
        return;
    }
    // A text with too many values is left as it stands, for CheckFaces to report.
    if (parts.size() != 2) return;
    std::string shown[2];
    for (int i = 0; i < 2; ++i) {
        // An empty value stays empty; one the format would round, or no
        // number, leaves the whole text as typed.
        double value = 0.0;
        double back = 0.0;
        if (parts[i].empty()) continue;
        if (!ParseGridFloat(parts[i], value)) return;
        shown[i] = InFormat(grid, value);
        // The formatted text must read back as the same number. "%g" turns 1234567 into
        // 1.23457e+06, so that cell keeps what was typed, its other value too, since nothing has
        // been written yet.
        if (!ParseGridFloat(shown[i], back) || back != value) return;
    }
    // Two equal values stay two: the text may be one the user undid to.
    const std::string whole = JoinFaces(shown[0], shown[1]);
    // With "%g", "5/7" becomes "5 / 7"; a second run finds the text equal and writes nothing.
    if (whole != text) grid.SetText(c, row, whole);
}
