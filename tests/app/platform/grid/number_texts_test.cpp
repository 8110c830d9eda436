// One decimal scanner reads a cell and a number of a document: the same
// texts through the callers, each with its own rule for blanks, empty cells
// and a number followed by other text; a number editor keeps every key.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/platform/grid/grid.h"
#include "app/platform/grid/grid_driver.h"
#include "core/numtext.h"

namespace {

struct Case {
    const char* text;
    std::optional<double> cell;  // TGrid::FloatValue; none: the conversion error
    double file;                 // KESL::ParseReal: the number at the start, else 0
    std::optional<double> word;  // KESL::ParseRealWord: the whole word, else refused
};

class FloatEditors : public TGridEvents {
public:
    void GetEditorType(TGrid& /*sender*/, int /*col*/, int /*row*/, TEditorType& type) override { type = edFloat; }
};

TEST(NumberTextsTest, CellsKeysAndDocumentsReadNumbersAlike)
{
    const std::vector<Case> cases = {
        {"1.5", 1.5, 1.5, 1.5},
        {"-0.25", -0.25, -0.25, -0.25},
        {"1e3", 1000, 1000, 1000},
        {"+2", 2, 2, 2},
        // A cell trims its blanks, a file skips leading white space, a word
        // is refused with it.
        {" 7", 7, 7, std::nullopt},
        // A decimal comma is no decimal anywhere: the cell refuses it, a
        // file reads the number before it.
        {"1,5", std::nullopt, 1, std::nullopt},
        // An empty cell is 0 to the managers; nothing to read in a file.
        {"", 0, 0, std::nullopt},
        {"abc", std::nullopt, 0, std::nullopt},
        // An exponent without digits ends the number.
        {"2e", std::nullopt, 2, std::nullopt},
        {"inf", std::nullopt, 0, std::nullopt},
        {"+-5", std::nullopt, 0, std::nullopt},
    };
    TGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    FloatEditors floats;
    grid.SetEvents(&floats);
    TGridDriver driver(grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Typed into a number cell, the text stands as typed; whether it is
        // a number is the cell's to tell.
        grid.SetText(1, 1, "0");
        driver.Edit(1, 1, c.text);
        EXPECT_EQ(grid.Text(1, 1), c.text);
        if (c.cell) {
            EXPECT_DOUBLE_EQ(grid.FloatValue(1, 1), *c.cell);
        } else {
            EXPECT_THROW(grid.FloatValue(1, 1), TGridConversionError);
        }
        EXPECT_DOUBLE_EQ(KESL::ParseReal(c.text), c.file);
        double word = -1;
        EXPECT_EQ(KESL::ParseRealWord(c.text, word), c.word.has_value());
        if (c.word) {
            EXPECT_DOUBLE_EQ(word, *c.word);
        }
    }
}

TEST(NumberTextsTest, ScannerTellsANumberFromTheBeginningOfOne)
{
    struct Scan {
        const char* text;
        std::size_t length;
        bool growing;
    };
    for (const Scan& s : std::vector<Scan>{{"", 0, true},
                                           {"-", 0, true},
                                           {".", 0, true},
                                           {"1.", 2, true},
                                           {"1e-", 1, true},
                                           {"1e-2", 4, true},
                                           {".5x", 2, false},
                                           {" 1", 0, false},
                                           {"1.2.3", 3, false}}) {
        SCOPED_TRACE(s.text);
        bool growing = !s.growing;
        EXPECT_EQ(KESL::ScanDecimal(s.text, &growing), s.length);
        EXPECT_EQ(growing, s.growing);
    }
}

}  // namespace
