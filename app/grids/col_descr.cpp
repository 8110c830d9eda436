/*
 * Turns cell texts into numbers and back under one column's rules, and words the alarms for values
 * that break them. The Get methods pull a value into the range, the Check methods leave the value
 * alone and report through the cell's comment, and the Checked methods throw instead. All three
 * share the same treatment of an empty cell, and the last two share RangeAlarm, so what a store
 * refuses is what the check marks.
 */
#include "app/grids/col_descr.h"

#include "app/grids/grid_texts.h"
#include "core/format.h"

namespace {

constexpr std::size_t kAlarmRoom = 1024;

template <class T>
T Clamped(T value, T low, T high)
{
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

// The key is taken from the built-in name and is not touched by translation. Since min and max
// both stay 0, the range counts as open.
ObjGridColDescr::ObjGridColDescr(std::int32_t code, std::int32_t image, const std::string& name,
                                 const std::string& hint)
    : defined(true), code(code), image(image), key(name), name(name), hint(hint)
{
}

// The alarm texts are stored twice: one pair may be translated, the other remains as the fallback
// for AlarmText.
ObjGridColDescr::ObjGridColDescr(std::int32_t code, std::int32_t image, const std::string& name, std::int32_t width,
                                 std::int32_t min, std::int32_t max, const std::string& hint,
                                 const std::string& minAlarm, const std::string& maxAlarm, std::uint8_t editor,
                                 std::int32_t emptyValue)
    : defined(true), code(code), image(image), key(name), name(name), width(width), min(min), max(max), hint(hint),
      min_alarm(minAlarm), max_alarm(maxAlarm), editor(editor), empty_value(emptyValue),
      builtin_min_alarm_(minAlarm), builtin_max_alarm_(maxAlarm)
{
}

ObjGridColDescr& ObjGridColDescr::operator=(const TextElement& element)
{
    name = element.name;
    hint = element.desc;
    min_alarm = element.amin;
    max_alarm = element.amax;
    return *this;
}

std::string ObjGridColDescr::GetTitleHtml() const
{
    if (image == 0) return "<b>" + name + "</b>";
    if (image > 0) return "<img src=\"idx:" + std::to_string(image) + "\"> <b>" + name + "</b>";
    // The image is widened before its sign is turned, because the lowest 32-bit value has no
    // positive counterpart. An image of -5 gives picture 206 followed by picture 5.
    return "<img src=\"idx:206\"><img src=\"idx:" + std::to_string(-static_cast<std::int64_t>(image)) + "\"> <b>" +
           name + "</b>";
}

std::string ObjGridColDescr::GetHintHtml(bool italic) const { return italic ? "<i>" + hint + "</i>" : hint; }

std::int32_t ObjGridColDescr::GetIntValue(TGrid& grid, int row, int col)
{
    const int c = Column(col);
    const bool empty = grid.Text(c, row).empty();
    // An empty value of 0 or below is returned without clamping, so it may lie outside the range.
    // With a positive one the empty cell counts as 0 and is clamped: a range of 10 to 100 gives
    // 10.
    if (empty && empty_value <= 0) return empty_value;
    const std::int32_t value = empty ? 0 : grid.IntValue(c, row);
    return min == max ? value : Clamped(value, min, max);
}

void ObjGridColDescr::SetIntValue(TGrid& grid, int row, std::int32_t value, int col)
{
    const int c = Column(col);
    // Only the empty value is treated specially; any other number is written as given, without
    // clamping.
    if (value == empty_value && value <= 0)
        grid.SetText(c, row, std::string());
    else
        grid.SetIntValue(c, row, value);
}

void ObjGridColDescr::CheckIntValue(TGrid& grid, int row, bool& alarm, int col)
{
    const int c = Column(col);
    const std::string text = grid.Text(c, row);
    std::string message;
    try {
        // Mirrors the reading of an empty cell in GetIntValue but skips the clamping, which would
        // hide the very values the check looks for.
        const std::int32_t value = text.empty() ? (empty_value <= 0 ? empty_value : 0) : grid.IntValue(c, row);
        message = RangeAlarm(value, alarm);
    } catch (const TGridConversionError& e) {
        // A text that is no number ends up in the comment along with the grid's own error message,
        // so the exception does not leave the check.
        message = GetHintText(0, text, e.what());
        alarm = true;
    }
    SetAlarm(grid, row, c, message);
}

double ObjGridColDescr::GetFloatValue(TGrid& grid, int row, int col)
{
    const int c = Column(col);
    const bool empty = grid.Text(c, row).empty();
    if (empty && empty_value <= 0) return empty_value;
    const double value = empty ? 0.0 : grid.FloatValue(c, row);
    return min == max ? value : Clamped<double>(value, min, max);
}

void ObjGridColDescr::SetFloatValue(TGrid& grid, int row, double value, int col)
{
    const int c = Column(col);
    if (empty_value <= 0 && value == static_cast<double>(empty_value))
        grid.SetText(c, row, std::string());
    else
        grid.SetFloatValue(c, row, value);
}

void ObjGridColDescr::CheckFloatValue(TGrid& grid, int row, bool& alarm, int col)
{
    const int c = Column(col);
    SetAlarm(grid, row, c, FloatTextAlarm(grid.Text(c, row), alarm));
}

std::string ObjGridColDescr::FloatTextAlarm(std::string_view text, bool& alarm) const
{
    try {
        const double value = text.empty() ? (empty_value <= 0 ? empty_value : 0.0) : GridFloatValue(text);
        return RangeAlarm(value, alarm);
    } catch (const TGridConversionError& e) {
        alarm = true;
        return GetHintText(0, std::string(text), e.what());
    }
}

void ObjGridColDescr::ShowInFormat(TGrid& grid, int row, int col)
{
    if (editor != edFloat) return;
    const int c = Column(col);
    const std::string text = grid.Text(c, row);
    double value = 0.0;
    if (text.empty() || !ParseGridFloat(text, value)) return;
    // The formatted text is parsed again and replaces the typed one only if the number survives
    // exactly. With "%g", "0.50" becomes "0.5", while "1.23456789" would come back as 1.23457 and
    // therefore stays.
    const std::string shown =
        KESL::FormatC(512, KESL::CheckedPrintfFormat(grid.FloatFormat().c_str(), "%g"), value);
    double back = 0.0;
    if (shown != text && ParseGridFloat(shown, back) && back == value) grid.SetText(c, row, shown);
}

std::int32_t ObjGridColDescr::CheckedIntValue(TGrid& grid, int row, int col)
{
    const int c = Column(col);
    const bool empty = grid.Text(c, row).empty();
    if (empty && empty_value <= 0) return empty_value;
    const std::int32_t value = empty ? 0 : grid.IntValue(c, row);
    bool alarm = false;
    const std::string message = RangeAlarm(value, alarm);
    // Unlike GetIntValue, an outside value is not pulled to the nearest limit: with a range of 1
    // to 10, a typed 12 throws here, where the plain read gives 10.
    if (alarm) throw TCellRangeError(message);
    return value;
}

double ObjGridColDescr::CheckedFloatValue(TGrid& grid, int row, int col)
{
    return CheckedFloatText(grid.Text(Column(col), row));
}

double ObjGridColDescr::CheckedFloatText(std::string_view text) const
{
    const bool empty = text.empty();
    if (empty && empty_value <= 0) return empty_value;
    const double value = empty ? 0.0 : GridFloatValue(text);
    bool alarm = false;
    const std::string message = RangeAlarm(value, alarm);
    if (alarm) throw TCellRangeError(message);
    return value;
}

std::string ObjGridColDescr::RangeAlarm(double value, bool& alarm) const
{
    // The empty value passes even when it lies outside the range. With min 1, max 10 and empty
    // value 0, a 0 raises nothing, 0.5 gets the lower alarm, and 10 still fits because the limits
    // belong to the range.
    if (value == static_cast<double>(empty_value) || min == max) return std::string();
    if (value < min) {
        alarm = true;
        return AlarmText(min_alarm, builtin_min_alarm_, min);
    }
    if (value > max) {
        alarm = true;
        return AlarmText(max_alarm, builtin_max_alarm_, max);
    }
    return std::string();
}

void ObjGridColDescr::SetAlarm(TGrid& grid, int row, int col, const std::string& message)
{
    // The grid repaints the cell only when its comment changes.
    const int c = Column(col);
    if (message.empty())
        grid.RemoveComment(c, row);
    else
        grid.SetComment(c, row, message);
}

std::string ObjGridColDescr::AlarmText(const std::string& alarm, const std::string& builtin,
                                       std::int32_t limit) const
{
    const char* format = FittingFormat(alarm, builtin.c_str());
    std::string kinds;
    // Only a descriptor built with an alarm text that takes something else
    // than one number gets here; its text shows as it stands.
    if (!KESL::PrintfArgKinds(format, kinds) || (kinds != "i" && !kinds.empty())) return format;
    return KESL::FormatC(kAlarmRoom, format, static_cast<int>(limit));
}
