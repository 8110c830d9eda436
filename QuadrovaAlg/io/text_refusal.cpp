/*
 * Turns a refusal's code and arguments into one sentence. DescribeRefusal looks up the built-in
 * format by code, lets the caller's function offer another wording, checks that against the
 * built-in and fills in the arguments. The codes tie this table to the reader that raises them, so
 * a code renamed on one side only yields an empty sentence.
 */
#include "io/text_refusal.h"

#include "core/format.h"

namespace KESL {

const std::vector<TextRefusalText>& TextRefusalTexts()
{
    // Arguments are filled in by position, line and column first. In cell_missing the third is the
    // column's label, the fourth the cells found and the fifth the cells expected, so a reworded
    // text must keep that order.
    static const std::vector<TextRefusalText> texts = {
        {"cut_line", "Line %s, column %s: the file ends inside this line: it is cut short."},
        {"no_table",
         "Line %s, column %s: \"%s\" is no table header, which names the class of the rows and their count, as in "
         "Item3dImpl[2]."},
        {"table_bound", "Line %s, column %s: the table announces %s rows, more than the %s that are read."},
        {"unknown_class", "Line %s, column %s: \"%s\" is no class of rows that this program reads."},
        {"unknown_column", "Line %s, column %s: no field is named \"%s\"."},
        {"column_twice", "Line %s, column %s: the column \"%s\" is named twice."},
        {"rows_missing", "Line %s, column %s: the table announces %s rows, but only %s follow."},
        {"rows_past", "Line %s, column %s: the table of line %s announces %s rows, and this line is one more."},
        {"cell_missing", "Line %s, column %s (%s): the row ends before this column; it has %s cells of the table's %s."},
        {"cell_empty", "Line %s, column %s (%s): the cell is empty."},
        {"cell_extra", "Line %s, column %s: the row has more cells than the table's %s columns."},
        {"not_unsigned", "Line %s, column %s (%s): \"%s\" is no whole number of 0 or more."},
        {"not_integer", "Line %s, column %s (%s): \"%s\" is no whole number."},
        {"not_real", "Line %s, column %s (%s): \"%s\" is no number written with digits and a point, such as 12.5."},
        {"not_bool", "Line %s, column %s (%s): \"%s\" is neither 0 nor 1."},
        {"not_char", "Line %s, column %s (%s): \"%s\" is not one character."},
        {"negative", "Line %s, column %s (%s): \"%s\" is below 0."},
        {"negative_not_none", "Line %s, column %s (%s): \"%s\" is below 0 and is not -1, which means none."},
        {"not_time", "Line %s, column %s (%s): \"%s\" is no date and time such as 05/03/2012-14:07:09."},
        {"not_items", "Line %s, column %s: this is no item text: its first line names \"%s\", not \"item\"."},
    };
    return texts;
}

std::string DescribeRefusal(const TextRefusal& refusal,
                            const std::function<std::string(const char* code, const char* builtin)>& text)
{
    const char* builtin = nullptr;
    for (const TextRefusalText& t : TextRefusalTexts())
        if (refusal.code == t.code) builtin = t.text;
    // An unknown code, or the empty code of a TextRefusal that refuses nothing, ends here, before
    // text is asked.
    if (!builtin) return std::string();
    const std::string own = text ? text(refusal.code.c_str(), builtin) : std::string(builtin);
    // Every text takes at most six texts; printf leaves the ones past its
    // conversions alone.
    constexpr std::size_t kArgs = 6;
    // Resizing a copy makes a[0] to a[5] exist whatever the refusal carries: cut_line brings two
    // arguments and gets four empty strings.
    std::vector<std::string> a = refusal.args;
    a.resize(kArgs);
    // The arguments are all char pointers, so a format with another conversion, such as %d, would
    // misread them; the check against builtin comes first for that reason.
    return FormatC(2048, CheckedPrintfFormat(own.c_str(), builtin), a[0].c_str(), a[1].c_str(), a[2].c_str(),
                   a[3].c_str(), a[4].c_str(), a[5].c_str());
}

}  // namespace KESL
