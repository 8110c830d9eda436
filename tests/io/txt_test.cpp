/*
 * Checks the tab-separated document: a header line, then for each list a table whose first line
 * gives class, row count and column labels, and whose rows start with an id. Ids run on through
 * the document, so a reference cell can name a row of an earlier table; tables are therefore read
 * in the order they were written, on one adapter. Elements are created by class name, so a test
 * registers the row classes first and holds the result while it reads. Refusals are collected by a
 * recording logger, in tolerant and strict reading.
 */
#include "io/txt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>

#include "core/fields.h"
#include "support/comma_locale.h"
#include "support/recording_logger.h"
#include "support/tz_guard.h"

namespace {

using KESL::TXT;
using KESL::ULong;
using KESL::UShort;

// The layout of the job's item types and items.
struct ItemType : public virtual KESL::IStorage {
    // The column label drops the _value ending: kind_value becomes kind, while initial_quantity
    // has no such ending and keeps its full name.
    UShort kind_value = 0;
    std::string name_value;
    // An array takes one column per element, labelled from 1: size_value[0] stands under size[1].
    ULong size_value[3] = {};
    double mass_value = 0;
    double press_value[6] = {-1, -1, -1, -1, -1, -1};
    UShort bottom_value = 255;
    UShort dir_restrict_value[3] = {3, 3, 3};
    std::string ClassName() const override { return "ItemType"; }
    KESL_STORAGE_BEGIN(ItemType, KESL::IStorage)
    KESL_FIELD(kind_value)
    KESL_FIELD(name_value)
    KESL_FIELD_ARRAY(size_value)
    KESL_FIELD(mass_value)
    KESL_FIELD_ARRAY(press_value)
    KESL_FIELD(bottom_value)
    KESL_FIELD_ARRAY(dir_restrict_value)
    KESL_STORAGE_END()
};

struct Item3dElem : public virtual KESL::IStorage {
    std::string name_value;
    double mass_value = 0;
    ULong color_value = 0;
    ULong quantity_value = 0;
    ULong initial_quantity = 0;
    // Written as the id of the row that holds the object, or 0 when there is none or it has no id
    // yet.
    Ptr<ItemType> type_value;
    std::string ClassName() const override { return "Item3dElem"; }
    KESL_STORAGE_BEGIN(Item3dElem, KESL::IStorage)
    KESL_FIELD(name_value)
    KESL_FIELD(mass_value)
    KESL_FIELD(color_value)
    KESL_FIELD(quantity_value)
    KESL_FIELD(initial_quantity)
    KESL_FIELD_REF(type_value)
    KESL_STORAGE_END()
};

// A row with every cell kind, a two-level container, an inner list and
// references to rows of its own table; AfterRead calls are counted.
struct Row : public virtual KESL::IStorage {
    // Defaults such as z, 7 and "unset" differ from zero and from the test data, so a field that a
    // read left alone can be told from one it set.
    bool flag = false;
    KESL::Byte letter = 'z';
    KESL::Short small = 7;
    KESL::Long id_value = 0;
    long double fine = 0;
    KESL::DateTime when;
    double grid[2][3] = {};
    std::list<Ptr<Row>> inner;
    Ptr<Row> link;
    // Declared as a field below, yet it gets no column in the written table.
    KESL::Int untyped;
    std::string note = "unset";
    int afterReads = 0;
    std::string ClassName() const override { return "TextRow"; }
    bool AfterRead() override
    {
        ++afterReads;
        return true;
    }
    ULong Rows() const { return 2; }
    ULong Cols() const { return 3; }
    // The grid cannot grow: this only answers whether the asked size is the 2 by 3 it has.
    bool Resize(ULong r, ULong c) { return r == 2 && c == 3; }
    // No range check here or in SetAt: r must be below 2 and c below 3, as Rows and Cols report.
    double At(ULong r, ULong c) const { return grid[r][c]; }
    bool SetAt(ULong r, ULong c, const double& v)
    {
        grid[r][c] = v;
        return true;
    }
    KESL_STORAGE_BEGIN(Row, KESL::IStorage)
    KESL_FIELD(flag)
    KESL_FIELD(letter)
    KESL_FIELD(small)
    KESL_FIELD(id_value)
    KESL_FIELD(fine)
    KESL_FIELD(when)
    KESL_FIELD_BLOCK2D(grid, double, Rows, Cols, Resize, At, SetAt)
    KESL_FIELD_LIST(inner)
    KESL_FIELD_REF(link)
    KESL_FIELD(untyped)
    KESL_FIELD(note)
    KESL_STORAGE_END()
};

// Not an ExceptionTXT, so a walk must let it through to the caller.
struct Broken : public std::exception {
    const char* what() const noexcept override { return "bad 100% value"; }
};
// The kind that a walk catches and reports. The percent sign in its text shows whether the message
// is wrongly used as a format.
struct BrokenTXT : public KESL::ExceptionTXT {
    const char* what() const noexcept override { return "cannot write 100% of it"; }
};

// Reading its value stops the walk.
struct Faulty : public virtual KESL::IStorage {
    // Chooses which exception the value throws: the text kind when true, the foreign kind when
    // false.
    bool txt = true;
    KESL::Long Value() const
    {
        if (txt) throw BrokenTXT();
        throw Broken();
    }
    bool SetValue(const KESL::Long&) { return true; }
    KESL_STORAGE_BEGIN(Faulty, KESL::IStorage)
    KESL_FIELD_FUNC(value, KESL::Long, Value, SetValue)
    KESL_STORAGE_END()
};

template <class T>
struct List : public virtual KESL::IStorage {
    std::list<Ptr<T>> items;
    KESL_STORAGE_BEGIN(List, KESL::IStorage)
    KESL_FIELD_LIST(items)
    KESL_STORAGE_END()
    T& at(std::size_t i)
    {
        // A std::list has no access by index, so this walks to the element. There is no check: i
        // must be below the size.
        auto it = items.begin();
        std::advance(it, i);
        return **it;
    }
};

// The row classes, for the test that holds the result.
[[nodiscard]] RootFactory::Scoped RegisterRows()
{
    // An unknown name gives a null reference, which the reader turns into a refused table. The
    // names must equal what ClassName returns, so Row is registered as "TextRow".
    return RootFactory::Scoped([](const std::string& id) -> Ptr<Root> {
        if (id == "ItemType") return Ptr<Root>(new ItemType);
        if (id == "Item3dElem") return Ptr<Root>(new Item3dElem);
        if (id == "TextRow") return Ptr<Root>(new Row);
        return Ptr<Root>();
    });
}

// The types must be written before the items. Then pallet has id 1 and box id 2 by the time the
// items refer to them; in the other order the type cells would be 0.
struct Example {
    Ptr<List<ItemType>> types{new List<ItemType>};
    Ptr<List<Item3dElem>> items{new List<Item3dElem>};
    Example()
    {
        Ptr<ItemType> pallet(new ItemType), box(new ItemType);
        pallet->name_value = "Euro pallet";
        pallet->size_value[0] = 1200, pallet->size_value[1] = 800, pallet->size_value[2] = 1000;
        pallet->mass_value = 250;
        box->size_value[0] = 600, box->size_value[1] = 400, box->size_value[2] = 300;
        box->mass_value = 12.5;
        types->items = {pallet, box};
        Ptr<Item3dElem> a(new Item3dElem), b(new Item3dElem);
        a->name_value = "crate_1", a->color_value = 255, a->quantity_value = 10, a->initial_quantity = 10;
        a->type_value = box;
        b->name_value = "crate_2", b->color_value = 65280, b->quantity_value = 4, b->initial_quantity = 5;
        b->type_value = pallet;
        items->items = {a, b};
    }
};

// The types take ids 1 and 2, and the items go on with 3 and 4. The blank in "Euro pallet" becomes
// an underscore, and the missing name of the box is written as nil. The last cell of crate_1 is 2,
// the row of its type, the box.
const char* const kExample =
    "#q6d-data format version: 1.4\n"
    "ItemType[2]\tkind\tname\tsize[1]\tsize[2]\tsize[3]\tmass\tpress[1]\tpress[2]\tpress[3]\tpress[4]\tpress[5]\t"
    "press[6]\tbottom\tdir_restrict[1]\tdir_restrict[2]\tdir_restrict[3]\n"
    "1\t0\tEuro_pallet\t1200\t800\t1000\t250\t-1\t-1\t-1\t-1\t-1\t-1\t255\t3\t3\t3\n"
    "2\t0\tnil\t600\t400\t300\t12.5\t-1\t-1\t-1\t-1\t-1\t-1\t255\t3\t3\t3\n"
    "Item3dElem[2]\tname\tmass\tcolor\tquantity\tinitial_quantity\ttype\n"
    "3\tcrate_1\t0\t255\t10\t10\t2\n"
    "4\tcrate_2\t0\t65280\t4\t5\t1\n";

// A name of this process's own: test programs run side by side.
std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name)).string();
}

std::string FileText(const std::string& path)
{
    // Binary mode keeps line ends as they are in the file, so the comparison is byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string WriteExample()
{
    Example ex;
    std::ostringstream out;
    TXT doc(out, "data", "1.4");
    doc.Write(ex.types.get()).Write(ex.items.get());
    doc.Close();
    return out.str();
}

// What a document reads into, written out again on a fresh adapter.
std::string Reread(const std::string& text)
{
    std::istringstream in(text);
    TXT doc(in);
    Ptr<List<ItemType>> types(new List<ItemType>);
    Ptr<List<Item3dElem>> items(new List<Item3dElem>);
    doc.Read(types.get()).Read(items.get());
    std::ostringstream out;
    // Takes name and version from the document just read, so comparing the result checks the
    // header line as well as the tables.
    TXT again(out, doc.GetObjectName(), doc.GetVersion());
    again.Write(types.get()).Write(items.get());
    return out.str();
}

TEST(TextDocument, ExampleLinesAndReadBack)
{
    const auto rowClasses = RegisterRows();
    const std::string path = TempPath("txt_test_example.txt");
    {
        Example ex;
        TXT doc(path, KESL::IOF::kOut, "data", "1.4");
        ASSERT_TRUE(doc.IsOpen());
        EXPECT_EQ(doc.FormatName(), "Dynamic_Data_Format");
        doc.Write(ex.types.get());
        doc.Write(ex.items.get());
        doc.Close();
    }
    EXPECT_EQ(FileText(path), kExample);

    TXT doc(path, KESL::IOF::kIn, "", "");
    ASSERT_TRUE(doc.IsOpen());
    EXPECT_EQ(doc.GetObjectName(), "data");
    EXPECT_EQ(doc.GetVersion(), "1.4");
    Ptr<List<ItemType>> types(new List<ItemType>);
    Ptr<List<Item3dElem>> items(new List<Item3dElem>);
    doc.Read(types.get()).Read(items.get());
    ASSERT_EQ(types->items.size(), 2u);
    ASSERT_EQ(items->items.size(), 2u);
    // The underscore stays: reading cannot tell it from one that was in the name. The nil of the
    // second row, however, turns back into an empty text.
    EXPECT_EQ(types->at(0).name_value, "Euro_pallet");
    EXPECT_EQ(types->at(1).name_value, "");
    EXPECT_EQ(types->at(0).size_value[1], 800u);
    EXPECT_EQ(types->at(1).mass_value, 12.5);
    EXPECT_EQ(types->at(1).press_value[5], -1.0);
    EXPECT_EQ(types->at(1).dir_restrict_value[2], 3);
    EXPECT_EQ(items->at(1).color_value, 65280u);
    EXPECT_EQ(items->at(1).initial_quantity, 5u);
    // References of the second table name the objects of the first.
    EXPECT_EQ(items->at(0).type_value.get(), &types->at(1));
    EXPECT_EQ(items->at(1).type_value.get(), &types->at(0));
    doc.Close();
    EXPECT_EQ(doc.GetObjectName(), "");
    std::remove(path.c_str());
}

TEST(TextDocument, LineEndsCommentsBlankLinesAndTabRunsAreIgnored)
{
    const auto rowClasses = RegisterRows();
    std::string messy;
    for (const char* p = kExample; *p; ++p) {
        if (*p == '\n') {
            messy += "\r\n";
            // Puts comments and blank lines before both table heads, which start with I, and
            // before row 4, in the middle of a table. After the last line end p[1] is the
            // terminating zero, so nothing is added there.
            if (p[1] == 'I' || p[1] == '4') messy += "\r\n# a comment line\r\n  \t \r\n";
        } else if (*p == '\t') {
            // A run of tabs counts as one separator, so a cell cannot be left empty; that is why
            // an empty text needs the filler nil.
            messy += "\t\t";
        } else {
            messy += *p;
        }
    }
    EXPECT_EQ(Reread(messy), kExample);
    EXPECT_EQ(Reread(kExample), kExample);
}

TEST(TextDocument, HeaderLine)
{
    struct Case {
        const char* line;
        const char* name;
        const char* version;
    };
    // The name runs from the dash to the next blank or tab, and the version follows the word
    // "version:". In "#q6d-version: 1" that word is already used up as the name, so no version is
    // found. Without the leading # neither is read.
    const Case cases[] = {
        {"#q6d-item format version: 1.4\r\n", "item", "1.4"},
        {"#q6d-data\tversion: 2", "data", "2"},
        {"#q6d- format version: 1.4", "", "1.4"},
        {"#q6d-item", "", ""},
        {"#q6d-version: 1", "version:", ""},
        {"q6d-item format version: 1.4", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(std::string(c.line) + "\nItemType[0]\n");
        TXT doc(in);
        EXPECT_EQ(doc.GetObjectName(), c.name) << c.line;
        EXPECT_EQ(doc.GetVersion(), c.version) << c.line;
    }

    TXT missing(TempPath("txt_test_no_such_dir/x.txt"), KESL::IOF::kIn, "item", "1.4");
    EXPECT_FALSE(missing.IsOpen());
    // The name "item" given to the constructor is not kept when the file cannot be opened for
    // reading.
    EXPECT_EQ(missing.GetObjectName(), "");
}

TEST(TextDocument, TableCounts)
{
    const auto rowClasses = RegisterRows();
    // Three elements, the first marked "kept", so that both the size and the name show whether a
    // read touched the list.
    auto filled = [] {
        Ptr<List<ItemType>> list(new List<ItemType>);
        list->items = {Ptr<ItemType>(new ItemType), Ptr<ItemType>(new ItemType), Ptr<ItemType>(new ItemType)};
        list->at(0).name_value = "kept";
        return list;
    };
    const std::string head = "#q6d-item format version: 1.4\n";
    struct Case {
        std::string body;
        std::size_t size;
        const char* first;
        bool refused;
        bool replaced;
    };
    // Each case gives the list's size and first name after the read, whether one error is logged,
    // and whether the elements are new objects. A count of 0 empties the list, and the line after
    // it is not taken as a row. A head without brackets is no table: the list stays and no error
    // is logged.
    const Case cases[] = {
        {"ItemType[0]\tname\n1\tx\n", 0, nullptr, false, true},
        {"ItemType[2]\tname\n1\tone\n2\ttwo\n", 2, "one", false, true},
        // The input ends before the rows it announces, or inside its last
        // row: the file was cut, and the list stays as it was.
        {"ItemType[5]\tname\n1\tone\n", 3, "kept", true, false},
        {"ItemType[1000000]\tname\n", 3, "kept", true, false},
        {"ItemType[2]\tname\tnum\n1\tone\t1\n2\ttwo", 3, "kept", true, false},
        {"ItemType[2]\tname\tnum\n1\tone\t1\n2\ttwo\n", 2, "one", false, true},
        {"ItemType[4000000000]\tname\n1\tx\n", 3, "kept", true, false},
        {"ItemType[-1]\tname\n", 3, "kept", true, false},
        {"NoSuchClass[2]\tname\n1\tx\n", 3, "kept", true, false},
        {"ItemType\tname\n1\tx\n", 3, "kept", false, false},
        {"# only comments\n\n\t\n", 3, "kept", false, false},
        {"", 3, "kept", false, false},
    };
    for (const Case& c : cases) {
        std::istringstream in(head + c.body);
        TXT doc(in);
        Ptr<RecordingLogger> log(new RecordingLogger);
        doc.SetLogger(log);
        Ptr<List<ItemType>> list = filled();
        // Kept for comparing addresses only. A read may release the element, so the pointer must
        // not be followed afterwards.
        ItemType* old = &list->at(1);
        doc.Read(list.get());
        EXPECT_EQ(list->items.size(), c.size) << c.body;
        if (c.first) {
            EXPECT_EQ(list->at(0).name_value, c.first) << c.body;
        }
        ASSERT_EQ(log->errors.size(), c.refused ? 1u : 0u) << c.body;
        // Tells the two error codes apart: a table that announces rows the input lacks, or that
        // ends inside a row, is TXT_rows_missing; a bad count or an unknown class is
        // TXT_format_error. The first kind is recognised by its count or by the missing line end.
        const bool cut = c.body.find("[5]") != std::string::npos || c.body.find("[1000000]") != std::string::npos ||
                         (!c.body.empty() && c.body.back() != '\n');
        if (c.refused) {
            EXPECT_EQ(log->errors[0].rfind(cut ? "TXT_rows_missing: " : "TXT_format_error: ", 0), 0u) << c.body;
        }
        // A table that was read replaces every element.
        if (c.size > 1) {
            EXPECT_EQ(&list->at(1) != old, c.replaced) << c.body;
        }
    }
}

TEST(TextDocument, StrictTablesRefuseWhatTheTolerantReaderSkips)
{
    const auto rowClasses = RegisterRows();
    const std::string head = "ItemType[2]\tname\tsize[1]\tsize[2]";
    // The cases below cut this from the end: 4 characters take the tab, the 40 and the line end,
    // so a cell is missing; 1 character takes the line end alone and leaves every cell whole.
    const std::string rows = "1\tone\t10\t20\n2\ttwo\t30\t40\n";
    struct Case {
        std::string body;
        bool strictRefuses;
    };
    const Case cases[] = {
        {head + "\n" + rows, false},
        // A column no field has, an element past a fixed array, one
        // named twice.
        {"ItemType[2]\tname\tsize[1]\tsixe[2]\n" + rows, true},
        {"ItemType[2]\tname\tsize[1]\tsize[4]\n" + rows, true},
        {"ItemType[2]\tname\tsize[1]\tsize[1]\n" + rows, true},
        // No table header, or one that the input ends in.
        {"ItemType\tname\tsize[1]\tsize[2]\n" + rows, true},
        {"ItemType[2]\tname\tsize[1]\tsi", true},
        {"ItemType[", true},
        // A last row that the input ends in: refused when a cell is
        // missing, read when every cell is there and reads whole.
        {head + "\n" + rows.substr(0, rows.size() - 4), true},
        {head + "\n" + rows.substr(0, rows.size() - 1), false},
        {head + "\n" + rows.substr(0, rows.size() - 1) + "\r", false},
    };
    for (const bool strict : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE((strict ? "strict: " : "tolerant: ") + c.body);
            std::istringstream in("#q6d-item format version: 1.4\n" + c.body);
            TXT doc(in);
            // Set before the read, since it decides how the table is taken.
            doc.SetStrictTables(strict);
            Ptr<RecordingLogger> log(new RecordingLogger);
            doc.SetLogger(log);
            Ptr<List<ItemType>> list(new List<ItemType>);
            list->items = {Ptr<ItemType>(new ItemType)};
            list->at(0).name_value = "kept";
            doc.Read(list.get());
            // A tolerant read of a case that strict reading refuses enters neither branch; it just
            // has to finish.
            if (strict && c.strictRefuses) {
                EXPECT_EQ(log->errors.size(), 1u);
                ASSERT_EQ(list->items.size(), 1u);
                EXPECT_EQ(list->at(0).name_value, "kept");
            } else if (!c.strictRefuses) {
                EXPECT_TRUE(log->errors.empty());
                ASSERT_EQ(list->items.size(), 2u);
                EXPECT_EQ(list->at(1).size_value[1], 40u);
            }
        }
    }
    // The header line: whole, or cut by the end of the input.
    for (const std::string& text : {std::string("#q6d-item format version: 1.4\n"), std::string("#q6d-item format vers"),
                                    std::string("#q6d-item format version: 1.4")}) {
        std::istringstream in(text);
        TXT doc(in);
        // The header counts as cut when its line end is missing, even if the text before it looks
        // complete as in the third case. The name is still read.
        EXPECT_EQ(doc.HeaderCut(), text.back() != '\n') << text;
        EXPECT_EQ(doc.GetObjectName(), "item");
    }
    // What follows a table's rows.
    std::istringstream in("#q6d-item format version: 1.4\nItemType[1]\tname\n1\tone\n# note\n\n2\ttwo\n");
    TXT doc(in);
    Ptr<List<ItemType>> list(new List<ItemType>);
    doc.Read(list.get());
    // The two calls are not a repeated check. The first passes the comment and the blank line,
    // meets the leftover row and answers false; having used up that line, the second finds the
    // end. Asking therefore moves the reader forward.
    EXPECT_FALSE(doc.AtEnd());
    EXPECT_TRUE(doc.AtEnd());
}

// Strictly, a cell is read only when it reads whole as its field's type,
// under a decimal-comma locale too; a refusal names the line, the column
// and its label, and leaves the list as it was. A number of the field's
// form beyond its type's range is held to it with a warning, as before.
TEST(TextDocument, StrictCellsReadWholeAsTheirFieldsType)
{
    const auto rowClasses = RegisterRows();
    // Time cells are read in the local zone, so the zone is fixed; otherwise the expected second
    // count would change from machine to machine.
    TzGuard tz("UTC");
    CommaLocale guard;
    ASSERT_COMMA_LOCALE(guard);
    // labels and good run in parallel: the cell at index k belongs to the label at k. A column
    // added to one must be added to the other at the same place.
    const std::vector<std::string> labels = {"flag", "letter",     "small", "id",  "fine",
                                             "when", "grid[1][2]", "link",  "note"};
    const std::vector<std::string> good = {"1", "Q", "-5", "77", "12.5", "06/03/2012-14:07:09", "0.5", "0", "a_b"};
    // Compared by address below, so a case must name this constant; a literal with the same
    // letters could count as an error code.
    const char* const kRepaired = "repaired";
    struct Case {
        const char* label;
        const char* cell;
        const char* code;  // nullptr: read; kRepaired: read with a warning
    };
    // Form and range are judged apart. 40000 is a proper integer that is too big for a Short, so
    // it is read with a warning, while 1.5 is no integer and is refused. A decimal comma, a
    // hexadecimal number, inf and nan are not taken as real numbers, even though C parsing may
    // accept them.
    const Case cases[] = {
        {"flag", "0", nullptr},
        {"flag", "2", "not_bool"},
        {"flag", "true", "not_bool"},
        {"letter", "QQ", "not_char"},
        {"small", "-32768", nullptr},
        {"small", "40000", kRepaired},
        {"small", "1.5", "not_integer"},
        {"small", "5x", "not_integer"},
        {"small", " 12 ", nullptr},
        {"small", "--5", "not_integer"},
        {"small", "+5", nullptr},
        {"id", "2147483647", nullptr},
        {"id", "2147483648", kRepaired},
        {"fine", "1e+06", nullptr},
        {"fine", "12,5", "not_real"},
        {"fine", "0x1p4", "not_real"},
        {"fine", "inf", "not_real"},
        {"fine", "1e99999", kRepaired},
        {"grid[1][2]", "12kg", "not_real"},
        {"grid[1][2]", "nan", "not_real"},
        {"grid[1][2]", "1e999", kRepaired},
        {"grid[1][2]", "-.5", nullptr},
        {"grid[1][2]", " ", "not_real"},
        {"when", "0", nullptr},
        {"when", "32/13/2012-14:07:09", "not_time"},
        {"when", "06/03/2012-14:07:09x", "not_time"},
        {"link", "0", nullptr},
        {"link", "-1", "not_unsigned"},
        {"link", "99999999999", nullptr},
        {"note", "-5", nullptr},
    };
    std::string head = "#q6d-data format version: 1.4\nTextRow[1]";
    for (const std::string& l : labels) head += "\t" + l;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " = \"" + c.cell + "\"");
        std::string row = "1";
        std::size_t column = 0;
        for (std::size_t k = 0; k < labels.size(); ++k) {
            const bool mine = labels[k] == c.label;
            // Columns count from 1 and the first holds the row id, so the label at index 0 stands
            // in column 2.
            if (mine) column = k + 2;
            row += "\t" + (mine ? std::string(c.cell) : good[k]);
        }
        std::istringstream in(head + "\n" + row + "\n");
        TXT doc(in);
        doc.SetStrictTables(true);
        Ptr<RecordingLogger> log(new RecordingLogger);
        doc.SetLogger(log);
        Ptr<List<Row>> list(new List<Row>);
        list->items = {Ptr<Row>(new Row)};
        list->at(0).note = "kept";
        doc.Read(list.get());
        ASSERT_EQ(list->items.size(), 1u);
        if (!c.code || c.code == kRepaired) {
            // The streamed part is evaluated only when the check fails, so errors[0] is not
            // touched while the list is empty.
            EXPECT_TRUE(log->errors.empty()) << log->errors[0];
            EXPECT_FALSE(doc.Refusal());
            EXPECT_NE(list->at(0).note, "kept");
            // The logger marks a warning with a leading "W:". One must be there for a repaired
            // value, and none for a value read as it stands.
            const bool warned = std::any_of(log->calls.begin(), log->calls.end(),
                                            [](const std::string& call) { return call.rfind("W:", 0) == 0; });
            EXPECT_EQ(warned, c.code == kRepaired);
            continue;
        }
        EXPECT_EQ(list->at(0).note, "kept");
        ASSERT_EQ(log->errors.size(), 1u);
        const KESL::TextRefusal& r = doc.Refusal();
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.line, 3u);
        EXPECT_EQ(r.column, column);
        const std::string said = KESL::DescribeRefusal(r);
        EXPECT_EQ(said.rfind("Line 3, column " + std::to_string(column) + " (" + c.label + "): ", 0), 0u) << said;
        EXPECT_NE(log->errors[0].find(said), std::string::npos) << log->errors[0];
    }
    // What a read keeps from the good row.
    std::string row = "1";
    for (const std::string& cell : good) row += "\t" + cell;
    // This time the row has no line end; strict reading takes it because its last cell is whole.
    std::istringstream in(head + "\n" + row);
    TXT doc(in);
    doc.SetStrictTables(true);
    Ptr<List<Row>> list(new List<Row>);
    doc.Read(list.get());
    ASSERT_EQ(list->items.size(), 1u);
    const Row& read = list->at(0);
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.letter, 'Q');
    EXPECT_EQ(read.small, -5);
    EXPECT_EQ(read.fine, 12.5L);
    EXPECT_EQ(read.when, KESL::DateTime(1331042829));
    // The label grid[1][2] counts from 1, so its value lands in element [0][1].
    EXPECT_EQ(read.grid[0][1], 0.5);
    EXPECT_FALSE(read.link);
    EXPECT_EQ(read.note, "a_b");
}

TEST(TextDocument, RowCellsReferencesAndContainers)
{
    const auto rowClasses = RegisterRows();
    TzGuard tz("UTC");
    Ptr<Row> a(new Row), b(new Row), later(new Row);
    a->flag = true;
    a->letter = 'Q';
    a->small = -5;
    a->id_value = 77;
    a->fine = 1000001.0L;
    a->when = 1331042829;  // 06/03/2012-14:07:09 UTC
    a->grid[1][2] = 0.5;
    a->inner = {b};
    a->link = a;  // itself
    a->note = "a b\tc";
    b->link = later;  // written after b: no id yet
    // A real text "nil" looks the same as the filler for an empty one, so it comes back empty
    // further down.
    b->note = "nil";
    Ptr<List<Row>> rows(new List<Row>);
    // a is listed twice and gets two rows, 1 and 3, but references to it keep naming row 1. A link
    // to later is 0 in row 2, because later gets its id with row 4.
    rows->items = {a, b, a, later};
    later->link = b;

    std::ostringstream out;
    TXT doc(out, "data", "1.4");
    doc.Write(rows.get());
    EXPECT_EQ(out.str(),
              "#q6d-data format version: 1.4\n"
              "TextRow[4]\tflag\tletter\tsmall\tid\tfine\twhen\tgrid[1][1]\tgrid[1][2]\tgrid[1][3]\tgrid[2][1]"
              "\tgrid[2][2]\tgrid[2][3]\tinner[1]\tlink\tnote\n"
              // b comes after a: a's reference to it is 0 in row 1, its id in row 3
              "1\t1\tQ\t-5\t77\t1e+06\t06/03/2012-14:07:09\t0\t0\t0\t0\t0\t0.5\t0\t1\ta_b_c\n"
              // an empty inner list keeps its column with a filler cell
              "2\t0\tz\t7\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\tnil\n"
              "3\t1\tQ\t-5\t77\t1e+06\t06/03/2012-14:07:09\t0\t0\t0\t0\t0\t0.5\t2\t1\ta_b_c\n"
              "4\t0\tz\t7\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t2\tunset\n");

    std::string text = out.str();
    // A row with id 0 is read but not registered, so the cells that say 2 find no object and stay
    // null.
    text.replace(text.find("\n2\t"), 3, "\n0\t");  // row 2 cannot be referred to
    std::istringstream in(text);
    TXT reader(in);
    Ptr<List<Row>> back(new List<Row>);
    reader.Read(back.get());
    ASSERT_EQ(back->items.size(), 4u);
    Row& r = back->at(0);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.letter, 'Q');
    EXPECT_EQ(r.small, -5);
    EXPECT_EQ(r.id_value, 77);
    // The written form was 1e+06, so the last digit of 1000001 is lost.
    EXPECT_EQ(r.fine, 1e6L);
    EXPECT_EQ(r.when, 1331042829u);
    EXPECT_EQ(r.grid[1][2], 0.5);
    EXPECT_TRUE(r.inner.empty());  // a new object has no elements to match
    EXPECT_EQ(r.link.get(), &r);
    EXPECT_EQ(r.note, "a_b_c");
    EXPECT_EQ(r.afterReads, 1);
    EXPECT_EQ(back->at(1).note, "");
    EXPECT_EQ(back->at(1).when, 0u);
    EXPECT_FALSE(back->at(1).link);
    // The same object twice became two objects; id 2 was never registered.
    EXPECT_NE(&back->at(2), &r);
    EXPECT_EQ(back->at(2).link.get(), &r);
    EXPECT_FALSE(back->at(3).link);
    EXPECT_EQ(reader.FindObject(1).get(), static_cast<Root*>(&r));

    // Counted references do not free cycles.
    for (Ptr<Row> o : {a, b, later}) o->link = nullptr;
    for (Ptr<Row>& o : back->items) o->link = nullptr;
}

TEST(TextDocument, ShortRowsUnknownLabelsAndMixedLists)
{
    const auto rowClasses = RegisterRows();
    // Row 1 stops after its note, so small keeps its default 7. In row 2 the 9 falls under the
    // unknown label and is dropped, the 3 goes to small, and 99 and 100 have no label at all.
    std::istringstream in(
        "#q6d-item format version: 1.4\n"
        "TextRow[2]\tnote\tunknown\tsmall\n"
        "1\tfirst\n"
        "2\tsecond\t9\t3\t99\t100\n");
    TXT doc(in);
    Ptr<List<Row>> list(new List<Row>);
    doc.Read(list.get());
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_EQ(list->at(0).note, "first");
    EXPECT_EQ(list->at(0).small, 7);
    EXPECT_EQ(list->at(1).note, "second");
    EXPECT_EQ(list->at(1).small, 3);

    // Empty references and objects of another class get no row, and the
    // table says how many rows follow, so the next table still reads.
    Ptr<List<KESL::IStorage>> mixed(new List<KESL::IStorage>);
    Ptr<ItemType> t(new ItemType);
    t->name_value = "only";
    // The table is one of Row, the first element that is not null. The null and the ItemType are
    // left out of the count, so the head announces 2 rows; announcing 4 would make the reader take
    // lines of the next table as rows.
    mixed->items = {nullptr, Ptr<KESL::IStorage>(new Row), Ptr<KESL::IStorage>(t), Ptr<KESL::IStorage>(new Row)};
    Example ex;
    std::ostringstream out;
    TXT writer(out, "data", "1.4");
    writer.Write(mixed.get()).Write(ex.types.get());
    std::istringstream back(out.str());
    TXT reader(back);
    Ptr<List<Row>> rows(new List<Row>);
    Ptr<List<ItemType>> types(new List<ItemType>);
    reader.Read(rows.get()).Read(types.get());
    EXPECT_EQ(rows->items.size(), 2u);
    ASSERT_EQ(types->items.size(), 2u);
    EXPECT_EQ(types->at(0).name_value, "Euro_pallet");

    // An empty list writes nothing at all; an object that is no list writes
    // its cells onto the current line.
    std::ostringstream plain;
    TXT w(plain, "item", "1.4");
    Ptr<List<Row>> none(new List<Row>);
    w.Write(none.get());
    Ptr<ItemType> single(new ItemType);
    w.Write(single.get());
    // There is no table head, no row id and no line end here: each cell is written with a tab in
    // front of it.
    EXPECT_EQ(plain.str(), "#q6d-item format version: 1.4\n\t0\tnil\t0\t0\t0\t0\t-1\t-1\t-1\t-1\t-1\t-1\t255\t3\t3\t3");
}

TEST(TextDocument, ClosedAdapterAndWalkErrors)
{
    const auto rowClasses = RegisterRows();
    Example ex;
    std::ostringstream out;
    TXT doc(out, "data", "1.4");
    doc.Write(ex.types.get());
    doc.Close();
    const std::string written = out.str();
    doc.Write(ex.items.get());
    // Writing to a closed adapter adds nothing to the caller's stream.
    EXPECT_EQ(out.str(), written);
    // Closing forgets the ids, so the object that had row 1 now answers 0, the value for no id.
    EXPECT_EQ(doc.FindId(Ptr<Root>(ex.types->items.front())), 0u);
    doc.Close();

    // A text exception ends the walk and is reported as it is; others pass.
    std::ostringstream sink;
    TXT w(sink, "data", "1.4");
    Ptr<RecordingLogger> log(new RecordingLogger);
    w.SetLogger(log);
    Ptr<List<Faulty>> list(new List<Faulty>);
    list->items = {Ptr<Faulty>(new Faulty)};
    w.Write(list.get());
    ASSERT_EQ(log->errors.size(), 1u);
    EXPECT_EQ(log->errors[0], "TXT_format_error: cannot write 100% of it");
    list->at(0).txt = false;
    // The same list now throws the foreign kind, which must reach the caller and not end in the
    // log.
    EXPECT_THROW(w.Write(list.get()), Broken);
}

TEST(TextDocument, DecimalCommaLocaleChangesNothing)
{
    const auto rowClasses = RegisterRows();
    CommaLocale guard;
    ASSERT_COMMA_LOCALE(guard);
    EXPECT_EQ(WriteExample(), kExample);
    EXPECT_EQ(Reread(kExample), kExample);

    Ptr<List<Row>> rows(new List<Row>);
    rows->items = {Ptr<Row>(new Row)};
    rows->at(0).fine = 1234.25L;
    rows->at(0).grid[0][0] = 0.125;
    // Seven digits, so that a locale's separators between thousands would show.
    rows->at(0).id_value = 1234567;
    std::ostringstream out;
    TXT w(out, "data", "1.4");
    w.Write(rows.get());
    // These are neighbouring cells in field order: id, fine, the unset time as 0, and the first
    // grid element.
    EXPECT_NE(out.str().find("\t1234567\t1234.25\t0\t0.125\t"), std::string::npos) << out.str();
    std::istringstream in(out.str());
    TXT r(in);
    Ptr<List<Row>> back(new List<Row>);
    r.Read(back.get());
    ASSERT_EQ(back->items.size(), 1u);
    // 1234.25 has exactly six significant digits, so it survives the text form without rounding.
    EXPECT_EQ(back->at(0).fine, 1234.25L);
    EXPECT_EQ(back->at(0).grid[0][0], 0.125);
    EXPECT_EQ(back->at(0).id_value, 1234567);
}

}  // namespace
