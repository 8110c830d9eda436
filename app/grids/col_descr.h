#pragma once
// The descriptor of one editable item of a task grid: a column of the items
// or vehicles grid, a row of the algorithm settings, a node of the report
// tree. It carries the item's texts, its image and the range its cells must
// keep, and reads, writes and checks a cell through them; a failed check
// shows as the cell's comment. Held and copied by value.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/lang/lang_text.h"
#include "app/platform/grid/grid.h"

// A cell whose number lies outside its column's range.
class TCellRangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ObjGridColDescr {
public:
    ObjGridColDescr() = default;
    // An algorithm row or report node: no range, no alarm texts.
    ObjGridColDescr(std::int32_t code, std::int32_t image, const std::string& name, const std::string& hint);
    ObjGridColDescr(std::int32_t code, std::int32_t image, const std::string& name, std::int32_t width,
                    std::int32_t min, std::int32_t max, const std::string& hint, const std::string& minAlarm,
                    const std::string& maxAlarm, std::uint8_t editor, std::int32_t emptyValue);
    virtual ~ObjGridColDescr() = default;
    ObjGridColDescr(const ObjGridColDescr&) = default;
    ObjGridColDescr& operator=(const ObjGridColDescr&) = default;
    ObjGridColDescr(ObjGridColDescr&&) = default;
    ObjGridColDescr& operator=(ObjGridColDescr&&) = default;

    // The language's texts of the item: name, hint and the two alarm
    // formats; key, image and numbers stay.
    ObjGridColDescr& operator=(const TextElement& element);

    // "<b>name</b>", after the image when there is one ("idx:206" and then
    // image -image for a negative one).
    std::string GetTitleHtml() const;
    std::string GetHintHtml(bool italic = false) const;

    // Cells by real row; a negative column stands for code. An empty cell
    // reads as empty_value when that is 0 or below, such a value is written
    // as an empty cell; values are clamped into min..max unless they are
    // equal. The reads let the grid's conversion error through.
    virtual std::int32_t GetIntValue(TGrid& grid, int row, int col = -1);
    virtual void SetIntValue(TGrid& grid, int row, std::int32_t value, int col = -1);
    // Sets the cell's alarm comment, or removes it when the value fits; sets
    // alarm on a failure and never clears it, so one flag serves many cells.
    virtual void CheckIntValue(TGrid& grid, int row, bool& alarm, int col = -1);
    virtual double GetFloatValue(TGrid& grid, int row, int col = -1);
    virtual void SetFloatValue(TGrid& grid, int row, double value, int col = -1);
    virtual void CheckFloatValue(TGrid& grid, int row, bool& alarm, int col = -1);
    // The value a store takes: as the reads give it, but a cell that fails
    // its check raises instead of giving a value (the grid's conversion
    // error, or the range error), so that only what the cell shows ever
    // reaches the job.
    std::int32_t CheckedIntValue(TGrid& grid, int row, int col = -1);
    double CheckedFloatValue(TGrid& grid, int row, int col = -1);
    // The same for a decimal text that is not a whole cell (one of the
    // values a cell holds): the alarm it would get ("" when it fits, alarm
    // set otherwise), and the value a store takes.
    std::string FloatTextAlarm(std::string_view text, bool& alarm) const;
    double CheckedFloatText(std::string_view text) const;
    // A decimal column's typed number in the grid's float format, as loaded
    // values show; a text the format would round, or no number, stays.
    void ShowInFormat(TGrid& grid, int row, int col = -1);
    // The message as the cell's comment; an empty one removes it.
    virtual void SetAlarm(TGrid& grid, int row, int col, const std::string& message);

    bool defined = false;
    std::int32_t code = 0;
    std::int32_t image = 0;
    std::string key;
    std::string name;
    std::int32_t width = 0;
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::string hint;
    std::string min_alarm;
    std::string max_alarm;
    std::uint8_t editor = 0;
    std::int32_t empty_value = 0;

private:
    int Column(int col) const { return col < 0 ? code : col; }
    // min_alarm or max_alarm filled with the limit; a translation that does
    // not take one number gives way to the text built in.
    std::string AlarmText(const std::string& alarm, const std::string& builtin, std::int32_t limit) const;
    // The alarm of a value outside min..max (none for the empty value or
    // when the range is open); sets alarm when there is one.
    std::string RangeAlarm(double value, bool& alarm) const;

    // The alarm formats as built, which translations never replace.
    std::string builtin_min_alarm_;
    std::string builtin_max_alarm_;
};
