/*
 * Runs jobs through files: one Objective saves a whole job or a part of it, another loads the
 * result, and the two are compared by their XML text, their names and the identity of their
 * objects. Load picks its reader from the file's content, while Save picks its writer from the
 * extension, the part and the mode. What was loaded shows in the answer: minus the part's number
 * for a part, kStreamOk for a whole job, a number above zero for a refusal. After a refusal the
 * job must still hold the same objects with the same content, which JobSnapshot checks.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "engine/creator.h"
#include "genetic/creator.h"
#include "io/container.h"
#include "job/objective.h"
#include "job/solution.h"
#include "model/item_impl.h"
#include "model/vehicle_kind.h"
#include "taskxml/q6d_vocab.h"
#include "support/container_encoder.h"
#include "support/model_xml.h"
#include "support/scratch_dir.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::ReadBytes;
using testsupport::TaskDoc;
using testsupport::ScratchDir;
using testsupport::WriteBytes;


// Googletest builds a new fixture for each test, so every test has its own scratch directory and
// factory registrations, and no file or creator is carried over to the next. The static helpers
// build small jobs in memory and turn them into names or text that can be compared.
class JobDocumentTest : public ::testing::Test {
protected:
    RootFactory::Scoped models{&CreateModelObject};
    RootFactory::Scoped algs{&CreateAlgObject};
    RootFactory::Scoped genetic{&KESL::GEN::CreateObject};
    ScratchDir dir{"jobdoc"};

    std::string File(const std::string& name) const { return dir.File(name); }

    static Ptr<IVehicle> Vehicle(const std::string& name, ULong quantity)
    {
        Ptr<IVehicle> v = MakeVehicle(kKindContainer, Ptr<IVehicle>());
        v->SetName(name);
        v->SetQuantity(quantity);
        return v;
    }
    // The three sizes differ from each other, so a reader or writer that swapped two axes would
    // change the text being compared.
    static Ptr<IItem> Item(const std::string& name, ULong quantity)
    {
        return Ptr<IItem>(new Item3dImpl(name, 400, 300, 200, quantity, 0x112233, 2.5));
    }
    // A job with the named vehicles and items and one calculation per name.
    static Ptr<Objective> Job(const std::vector<std::string>& vehicles, const std::vector<std::string>& items,
                              const std::vector<std::string>& calculations = {})
    {
        // Every vehicle gets quantity 2 and every item quantity 3. A calculation is made by
        // NewSolution and joins the job only through AddSolution; the vehicles and items are put
        // in first, so they are there when the calculations are made.
        const Ptr<Objective> job(new Objective);
        for (const std::string& v : vehicles) job->GetVehicles()->push_back(Vehicle(v, 2));
        for (const std::string& i : items) job->GetItems()->push_back(Item(i, 3));
        for (const std::string& c : calculations) job->AddSolution(job->NewSolution(c.c_str()));
        return job;
    }
    // Keeps the order of the list, so a comparison also tells appended vehicles from ones put in
    // front.
    static std::vector<std::string> VehicleNames(const Objective& job)
    {
        std::vector<std::string> names;
        for (const Ptr<IVehicle>& v : *job.GetVehicles()) names.push_back(v->GetName());
        return names;
    }
    static std::vector<std::string> ItemNames(const Objective& job)
    {
        std::vector<std::string> names;
        for (const Ptr<IItem>& i : *job.GetItems()) names.push_back(i->GetName());
        return names;
    }
    // An entry that is no Solution, or has no task, gives "?", so the comparison fails with a
    // readable value instead of following a null pointer.
    static std::string CalcName(const Ptr<IStorage>& entry)
    {
        const Ptr<Solution> s = DynamicCast<Solution>(entry);
        return s && s->task ? s->task->GetName() : "?";
    }
    // TaskDoc takes an IStorage, which the algorithm's interface has to be cast to. The result is
    // dereferenced unchecked, so the job must hold an algorithm that can be stored.
    static std::string AlgText(const Objective& job) { return TaskDoc(*DynamicCast<IStorage>(job.GetAlg())); }
};

// What a failed read must leave alone: the very objects and their content.
struct JobSnapshot {
    // Keeps its own pointers to the parts as well as their text. Holding them keeps the old
    // objects alive, so a replacement cannot turn up at a freed address and pass for the original.
    explicit JobSnapshot(const Objective& job)
        : alg(job.GetAlg()), task(job.GetTask()), vehicles(job.GetVehicles()), items(job.GetItems()),
          entries(job.GetEntries().begin(), job.GetEntries().end()), text(TaskDoc(job)),
          algText(TaskDoc(*DynamicCast<IStorage>(job.GetAlg())))
    {
    }
    // Both kinds of comparison are needed: the pointers reveal an object replaced by an equal one,
    // and the text reveals an object that was changed in place.
    void ExpectSame(const Objective& job) const
    {
        EXPECT_EQ(job.GetAlg(), alg);
        EXPECT_EQ(job.GetTask(), task);
        EXPECT_EQ(job.GetVehicles(), vehicles);
        EXPECT_EQ(job.GetItems(), items);
        EXPECT_EQ(std::vector<Ptr<IStorage>>(job.GetEntries().begin(), job.GetEntries().end()), entries);
        EXPECT_EQ(TaskDoc(job), text);
        EXPECT_EQ(TaskDoc(*DynamicCast<IStorage>(job.GetAlg())), algText);
    }
    Ptr<IQuadrova> alg;
    Ptr<ITask> task;
    Ptr<VehicleList> vehicles;
    Ptr<ItemList> items;
    std::vector<Ptr<IStorage>> entries;
    std::string text, algText;
};

TEST_F(JobDocumentTest, OpeningChoosesTheReaderAndAnswersByTheFile)
{
    WriteBytes(File("short.q6d"), "<?x");
    WriteBytes(File("zip.q6d"), "PK\x03\x04 something");
    WriteBytes(File("plan.xml"), "<?xml version=\"1.0\"?>\n<q6d version=\"2.0\"><result/></q6d>\n");
    WriteBytes(File("other.xml"), "<?xml version=\"1.0\"?>\n<other/>\n");
    // Engine XML even though a q6d element stands inside it, since the root is kesl. The refusal
    // then comes from the object name, which is none of the known ones.
    WriteBytes(File("mixed.xml"), "<?xml version=\"1.0\"?>\n<kesl object=\"nothing\"><q6d/></kesl>\n");
    // These bytes begin as a text document does, so the refusal comes from reading them as items;
    // the hand-edited cases below expect the code not_items for the same line.
    WriteBytes(File("vehicles.txt"), "#q6d-vehicle format version: 1.4\n");
    const struct {
        const char* file;
        StreamResult answer;
    } cases[] = {
        {"short.q6d", kStreamBadFormat},     {"missing.q6d", kStreamCannotOpen}, {"zip.q6d", kStreamBadFormat},
        {"plan.xml", kStreamWrongKind},      // the plan reader reads nothing
        {"other.xml", kStreamBadFormat},     // XML whose root is no document's: a foreign file
        {"mixed.xml", kStreamBadFormat},     // engine XML naming no part
        {"vehicles.txt", kStreamBadFormat},  // only items come as text
    };
    // Each case gets a new job that already has a vehicle and an item; with an empty job, a load
    // that cleared the lists before failing would go unnoticed.
    for (const auto& c : cases) {
        const Ptr<Objective> job = Job({"V"}, {"I"});
        const JobSnapshot before(*job);
        EXPECT_EQ(job->Load(File(c.file).c_str(), kPartData), c.answer) << c.file;
        before.ExpectSame(*job);
    }
}

TEST_F(JobDocumentTest, PartsReplaceOrAppendAsTheDocumentAndTheKindSay)
{
    ASSERT_EQ(Job({"A", "B"}, {})->Save(File("veh.q6v").c_str(), kPartVehicles, Ptr<Solution>(), 1), kStreamOk);
    ASSERT_EQ(Job({"W1", "W2"}, {"I1"})->Save(File("whole.q6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);

    // A vehicle document replaces the vehicles, in the same list object.
    Ptr<Objective> job = Job({"X"}, {"I"});
    const Ptr<VehicleList> list = job->GetVehicles();
    // The whole job was asked for, but the document declares only vehicles, so the answer is minus
    // that part's number and the items are left alone.
    EXPECT_EQ(job->Load(File("veh.q6v").c_str(), kPartData), -kPartVehicles);
    // The list is refilled rather than exchanged, so a pointer taken before the load still shows
    // the job's vehicles.
    EXPECT_EQ(job->GetVehicles(), list);
    EXPECT_EQ(VehicleNames(*job), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ItemNames(*job), std::vector<std::string>{"I"});

    // Asked for items it holds none.
    job = Job({"X"}, {"I"});
    // An engine document of one part does not stand in for another: the file is sound, yet the
    // answer is kStreamWrongKind and X stays.
    EXPECT_EQ(job->Load(File("veh.q6v").c_str(), kPartItems), kStreamWrongKind);
    EXPECT_EQ(VehicleNames(*job), std::vector<std::string>{"X"});

    // Vehicles asked of a whole job are appended; the rest stays.
    job = Job({"X"}, {"I"});
    // The same request has another effect here than for a vehicle document: the file holds more
    // than was asked for, so W1 and W2 go behind X instead of replacing it, and I1 is not taken
    // over.
    EXPECT_EQ(job->Load(File("whole.q6d").c_str(), kPartVehicles), -kPartVehicles);
    EXPECT_EQ(VehicleNames(*job), (std::vector<std::string>{"X", "W1", "W2"}));
    EXPECT_EQ(ItemNames(*job), std::vector<std::string>{"I"});
}

TEST_F(JobDocumentTest, CalculationsFromSolutionAndWholeJobDocuments)
{
    const Ptr<Objective> source = Job({"V"}, {"I"}, {"first", "last"});
    // Saves the first of two calculations, so finding "first" after the load shows that the
    // solution handed to Save was written, and not simply the job's last one.
    ASSERT_EQ(source->Save(File("calc.q6s").c_str(), kPartSolution,
                           DynamicCast<Solution>(source->GetEntries().front()), 1),
              kStreamOk);
    ASSERT_EQ(source->Save(File("whole.q6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    ASSERT_EQ(Job({"V"}, {"I"})->Save(File("empty.q6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);

    // A solution document is the job's only calculation afterwards.
    Ptr<Objective> job = Job({"V"}, {"I"}, {"a", "b"});
    EXPECT_EQ(job->Load(File("calc.q6s").c_str(), kPartData), -kPartSolution);
    // Both "a" and "b" are gone: a calculation that is read replaces the old ones.
    ASSERT_EQ(job->GetEntries().size(), 1u);
    EXPECT_EQ(CalcName(job->GetEntries().front()), "first");
    EXPECT_EQ(TaskDoc(*job->GetEntries().front()), TaskDoc(*source->GetEntries().front()));

    // Asked of a whole job, the calculation taken is its last one; a job
    // without any, or a report, gives nothing.
    job = Job({"V"}, {"I"}, {"a"});
    EXPECT_EQ(job->Load(File("whole.q6d").c_str(), kPartSolution), -kPartSolution);
    // Unlike vehicles taken from a whole job, the calculation is not appended: "a" gives way to
    // "last", and the count stays at one.
    ASSERT_EQ(job->GetEntries().size(), 1u);
    EXPECT_EQ(CalcName(job->GetEntries().front()), "last");
    const JobSnapshot before(*job);
    EXPECT_EQ(job->Load(File("empty.q6d").c_str(), kPartSolution), kStreamWrongKind);
    // The file does hold calculations, so this refusal is about the part asked for and not about
    // the content.
    EXPECT_EQ(job->Load(File("whole.q6d").c_str(), kPartReport), kStreamWrongKind);
    before.ExpectSame(*job);
}

TEST_F(JobDocumentTest, ItemTextDocuments)
{
    const Ptr<Objective> source = Job({}, {"T1", "T2"});
    ASSERT_EQ(source->Save(File("items.txt").c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    const std::string text = ReadBytes(File("items.txt"));
    EXPECT_EQ(text.substr(0, text.find('\n')), "#q6d-item format version: 1.4");
    // The text form exists for items only. The extension is known, but together with vehicles it
    // answers kStreamUnsupported.
    EXPECT_EQ(source->Save(File("veh.txt").c_str(), kPartVehicles, Ptr<Solution>(), 1), kStreamUnsupported);

    // A text replaces the items whichever of these parts was asked for, where an engine document
    // of the wrong part is refused. The caller has to go by the answer, -kPartItems, to know what
    // changed.
    for (PartKind kind : {kPartData, kPartVehicles, kPartSolution}) {
        const Ptr<Objective> job = Job({"V"}, {"old"});
        const Ptr<ItemList> list = job->GetItems();
        EXPECT_EQ(job->Load(File("items.txt").c_str(), kind), -kPartItems) << int(kind);
        EXPECT_EQ(job->GetItems(), list);
        EXPECT_EQ(ItemNames(*job), (std::vector<std::string>{"T1", "T2"}));
        EXPECT_EQ(TaskDoc(*job->GetItems()), TaskDoc(*source->GetItems()));
    }
}

// An item text as a user edits it. The program's own, saved by an editor
// without its last line end, opens to the same items; a cell that does not
// read whole as its field's type, or a row short of cells, is refused with
// its line and column named, and the job stays as it was.
TEST_F(JobDocumentTest, HandEditedItemTexts)
{
    const Ptr<Objective> source = Job({}, {"crate_1", "T2"});
    const Ptr<Item3dImpl> first = DynamicCast<Item3dImpl>(source->GetItems()->front());
    ASSERT_TRUE(first);
    // The largest count has to survive being written in decimal and read back, so the reader may
    // not overflow or narrow it.
    first->SetQuantity(kULongMax);
    first->mass_value = 12.5;
    // The array counts sides from 0 and the column labels from 1, so these two values stand under
    // press[1] and press[2].
    first->press_value[0] = 900, first->press_value[1] = 50;
    first->dir_restrict_value[2] = 2;
    ASSERT_EQ(source->Save(File("items.txt").c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    const std::string lf = ReadBytes(File("items.txt"));
    // The cases below cut the last line end off by length, and the splitting loop looks for a line
    // feed after every line, so both need the text to end with one.
    ASSERT_EQ(lf.back(), '\n');
    std::string crlf;
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_EQ(Job({}, {})->Save(File("none.txt").c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    const std::string none = ReadBytes(File("none.txt"));
    const std::string kMark = "\xEF\xBB\xBF";

    const struct {
        const char* what;
        std::string bytes;
        std::size_t items;
    } whole[] = {
        {"as written", lf, 2},
        {"without its last line end", lf.substr(0, lf.size() - 1), 2},
        {"CR LF", crlf, 2},
        {"CR LF without its last line end", crlf.substr(0, crlf.size() - 2), 2},
        {"CR LF without its last line feed", crlf.substr(0, crlf.size() - 1), 2},
        {"no items, without the header's line end", none.substr(0, none.size() - 1), 0},
        // As some editors and spreadsheet programs save a text.
        {"with a UTF-8 mark", kMark + lf, 2},
        {"CR LF with a UTF-8 mark", kMark + crlf, 2},
        {"no items, with a UTF-8 mark", kMark + none, 0},
    };
    for (const auto& c : whole) {
        SCOPED_TRACE(c.what);
        WriteBytes(File("edited.txt"), c.bytes);
        const Ptr<Objective> job = Job({"V"}, {"old"});
        EXPECT_EQ(job->Load(File("edited.txt").c_str(), kPartItems), -kPartItems);
        EXPECT_FALSE(job->GetTextRefusal());
        EXPECT_EQ(job->GetItems()->size(), c.items);
        // The source has two items, so its text can only be compared where the edited file keeps
        // them; for the empty files the count has to do.
        if (c.items) {
            EXPECT_EQ(TaskDoc(*job->GetItems()), TaskDoc(*source->GetItems()));
        }
    }

    // The text's lines and cells, to change one cell.
    std::vector<std::vector<std::string>> lines;
    for (std::size_t at = 0; at < lf.size();) {
        const std::size_t end = lf.find('\n', at);
        std::vector<std::string> cells;
        const std::string line = lf.substr(at, end - at);
        // Runs while c is at most the line's length, so an empty last cell is kept: for "a" and a
        // tab the length is 2, the first round moves c to 2, and a second round adds the empty
        // cell. With a plain less-than it would be lost.
        for (std::size_t c = 0; c <= line.size();) {
            const std::size_t tab = std::min(line.find('\t', c), line.size());
            cells.push_back(line.substr(c, tab - c));
            c = tab + 1;
        }
        lines.push_back(cells);
        at = end + 1;
    }
    // The version line, the table header with the column labels, and one row for each of the two
    // items.
    ASSERT_EQ(lines.size(), 4u);
    // Gives the column counted from 0. A label that is not in the header gives the header's cell
    // count, which is past every valid column.
    const auto Column = [&](const std::string& label) {
        const auto& head = lines[1];
        return static_cast<std::size_t>(std::find(head.begin(), head.end(), label) - head.begin());
    };
    // Puts the split table together again, with a tab before each cell but the first. Without
    // lastEnd only the final line feed is dropped, so the last row ends with its last cell.
    const auto Text = [](const std::vector<std::vector<std::string>>& table, bool lastEnd) {
        std::string text;
        for (const auto& cells : table) {
            for (std::size_t k = 0; k < cells.size(); ++k) text += (k ? "\t" : "") + cells[k];
            text += "\n";
        }
        if (!lastEnd) text.pop_back();
        return text;
    };
    // Splitting and joining must give back the same bytes; otherwise a refusal below could come
    // from this helper and not from the one cell that was edited.
    ASSERT_EQ(Text(lines, true), lf);
    // The code depends on the column as well as on the cell. A minus in a count is no unsigned
    // number at all, a minus in the mass is a real number out of range, and the press limits have
    // a code of their own because they do allow -1.
    const struct {
        std::size_t line;  // from 1, as the refusal counts
        const char* label;
        const char* cell;  // nullptr: the row ends before this column
        const char* code;
        bool lastEnd;
    } refused[] = {
        {3, "quantity", "-5", "not_unsigned", true},
        {4, "size[1]", "-600", "not_unsigned", true},
        {3, "size[2]", "12,5", "not_unsigned", true},
        {3, "mass", "12,5", "not_real", true},
        {4, "size[3]", "12kg", "not_unsigned", true},
        {3, "mass", "12kg", "not_real", true},
        {3, "quantity", "1.5", "not_unsigned", true},
        {3, "kind", "1.5", "not_unsigned", true},
        {3, "mass", "0x1p4", "not_real", true},
        {4, "press[2]", "0x1p4", "not_real", true},
        {4, "size[1]", "0x1p4", "not_unsigned", true},
        {3, "color", "0x336699", "not_unsigned", true},
        {3, "dir_restrict[3]", nullptr, "cell_missing", true},
        {4, "dir_restrict[3]", nullptr, "cell_missing", true},
        {4, "dir_restrict[3]", nullptr, "cell_missing", false},
        {4, "mass", nullptr, "cell_missing", false},
        {4, "dir_restrict[3]", "3x", "not_unsigned", false},
        // A minus is a typo: a mass or a limit below 0 is refused, as a
        // count is; only -1 means "no limit".
        {3, "mass", "-3", "negative", true},
        {4, "mass", "-0.001", "negative", false},
        {4, "press[2]", "-2", "negative_not_none", true},
        {3, "press[1]", "-0.5", "negative_not_none", true},
        {3, "press[6]", "-1e-3", "negative_not_none", false},
        // A cell emptied between two tabs, or after the last one, is named
        // where it stands.
        {3, "mass", "", "cell_empty", true},
        {4, "name", "", "cell_empty", true},
        {3, "size[2]", "", "cell_empty", false},
        {4, "dir_restrict[3]", "", "cell_empty", true},
        {4, "dir_restrict[3]", "", "cell_empty", false},
    };
    for (const auto& c : refused) {
        const std::size_t column = Column(c.label);
        ASSERT_LT(column, lines[1].size()) << c.label;
        SCOPED_TRACE(std::string(c.label) + " of line " + std::to_string(c.line) + ": " + (c.cell ? c.cell : "cut") +
                     (c.lastEnd ? "" : ", no last line end"));
        // A copy for each case, so that only one cell differs from the good text and the refusal
        // can have no other cause.
        auto table = lines;
        auto& row = table[c.line - 1];
        // With no cell given, the row is cut before the column, which also drops everything behind
        // it. Cutting at the mass therefore removes several cells, and the refusal has to name the
        // first one missing.
        if (c.cell)
            row[column] = c.cell;
        else
            row.resize(column);
        WriteBytes(File("edited.txt"), Text(table, c.lastEnd));
        const Ptr<Objective> job = Job({"V"}, {"old"});
        const JobSnapshot before(*job);
        // This is the answer for a text of the right class that cannot be read through; a text of
        // another class answers kStreamBadFormat, as the cut cases show.
        EXPECT_EQ(job->Load(File("edited.txt").c_str(), kPartItems), 6);
        before.ExpectSame(*job);
        const TextRefusal& r = job->GetTextRefusal();
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.line, c.line);
        // The refusal counts columns from 1, as it does lines, while Column counts from 0.
        EXPECT_EQ(r.column, column + 1);
        const std::string said = DescribeRefusal(r);
        const std::string place = "Line " + std::to_string(c.line) + ", column " + std::to_string(column + 1) + " (" +
                                  c.label + "): ";
        // Searching backwards from position 0 can match only at the very start, so this tests that
        // the message begins with the place.
        EXPECT_EQ(said.rfind(place, 0), 0u) << said;
        if (c.cell) {
            EXPECT_NE(said.find(c.cell), std::string::npos) << said;
        }
    }

    // Cut short elsewhere: inside the first line, after the table header,
    // a row less than announced; a line past them.
    const std::size_t header = lf.find('\n') + 1;
    // From here on the rows follow: header is the offset of the table header's first character,
    // and this is the offset of the first item row.
    const std::size_t table = lf.find('\n', header) + 1;
    const struct {
        const char* what;
        std::string bytes;
        StreamResult answer;
        ULong line, column;
        const char* code;
    } cut[] = {
        {"inside the first line", lf.substr(0, 21), static_cast<StreamResult>(6), 1, 1, "cut_line"},
        {"at the table header", lf.substr(0, table - 1), static_cast<StreamResult>(6), 2,
         static_cast<ULong>(lines[1].size()), "cut_line"},
        {"after the table header", lf.substr(0, table), static_cast<StreamResult>(6), 2, 1, "rows_missing"},
        {"after the first row", lf.substr(0, lf.find('\n', table) + 1), static_cast<StreamResult>(6), 2, 1,
         "rows_missing"},
        {"a row past the count", lf + "5\t1\t0", static_cast<StreamResult>(6), 5, 1, "rows_past"},
        {"a vehicle text", "#q6d-vehicle format version: 1.4\n", kStreamBadFormat, 1, 1, "not_items"},
        {"a vehicle text with a UTF-8 mark", kMark + "#q6d-vehicle format version: 1.4\n", kStreamBadFormat, 1, 1,
         "not_items"},
        // The mark belongs before the text only.
        {"a UTF-8 mark past the start", lf.substr(0, header) + kMark + lf.substr(header), static_cast<StreamResult>(6),
         2, 1, "unknown_class"},
    };
    for (const auto& c : cut) {
        SCOPED_TRACE(c.what);
        WriteBytes(File("edited.txt"), c.bytes);
        const Ptr<Objective> job = Job({"V"}, {"old"});
        const JobSnapshot before(*job);
        EXPECT_EQ(job->Load(File("edited.txt").c_str(), kPartItems), c.answer);
        before.ExpectSame(*job);
        const TextRefusal& r = job->GetTextRefusal();
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.column, c.column);
        const std::string said = DescribeRefusal(r);
        // Faults of a whole line or table belong to no single field, so the message has no label
        // in parentheses after the column, unlike those for cells.
        EXPECT_EQ(said.rfind("Line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ", 0), 0u)
            << said;
    }
    // Edits a text keeps: -1 is a press limit of none, 0 a real one and a
    // mass of nothing; -0 is no minus.
    const struct {
        std::size_t line;
        const char* label;
        const char* cell;
        double read;
    } kept[] = {
        {3, "press[1]", "-1", -1.0}, {4, "press[2]", "-1.0", -1.0}, {3, "press[2]", "-1e0", -1.0},
        {3, "press[1]", "0", 0.0},   {3, "mass", "0", 0.0},        {4, "mass", "-0", 0.0},
        {4, "mass", "7.25", 7.25},
    };
    for (const auto& c : kept) {
        SCOPED_TRACE(std::string(c.label) + " of line " + std::to_string(c.line) + ": " + c.cell);
        auto table = lines;
        table[c.line - 1][Column(c.label)] = c.cell;
        WriteBytes(File("edited.txt"), Text(table, true));
        const Ptr<Objective> job = Job({"V"}, {"old"});
        ASSERT_EQ(job->Load(File("edited.txt").c_str(), kPartItems), -kPartItems);
        EXPECT_FALSE(job->GetTextRefusal());
        ASSERT_EQ(job->GetItems()->size(), 2u);
        const Ptr<Item3dImpl> item = DynamicCast<Item3dImpl>(*std::next(job->GetItems()->begin(), c.line == 3 ? 0 : 1));
        ASSERT_TRUE(item);
        const std::string label = c.label;
        if (label == "mass") {
            EXPECT_EQ(item->GetMass(), c.read);
        } else {
            // In "press[2]" the digit is the character at index 6, and '2' - '1' gives side 1, the
            // index into the array.
            const UShort side = static_cast<UShort>(label[6] - '1');
            EXPECT_EQ(item->press_value[side], c.read);
            // The stored value and the one the getter gives without an algorithm must agree, so -1
            // has to come through unchanged and not be turned into some other limit.
            EXPECT_EQ(item->GetPress(side, PackAlgPtr()), c.read);
        }
    }

    // Behind a UTF-8 mark the names are UTF-8; without it they are the
    // program's own bytes, as it writes them.
    {
        auto table = lines;
        // Eight bytes for four letters. The load must turn them into the four bytes expected
        // below, which are the same letters in Windows-1251.
        table[2][Column("name")] = "\xD0\xAF\xD1\x89\xD0\xB8\xD0\xBA";  // "Crate" in Cyrillic, UTF-8
        const Ptr<Objective> job = Job({"V"}, {"old"});
        WriteBytes(File("edited.txt"), kMark + Text(table, true));
        ASSERT_EQ(job->Load(File("edited.txt").c_str(), kPartItems), -kPartItems);
        EXPECT_EQ(ItemNames(*job), (std::vector<std::string>{"\xDF\xF9\xE8\xEA", "T2"}));
        table[2][Column("name")] = "\xDF\xF9\xE8\xEA";
        // The same four bytes without the mark must be kept as they are; converting them as UTF-8
        // would spoil the names in the program's own files.
        WriteBytes(File("edited.txt"), Text(table, true));
        ASSERT_EQ(job->Load(File("edited.txt").c_str(), kPartItems), -kPartItems);
        EXPECT_EQ(ItemNames(*job), (std::vector<std::string>{"\xDF\xF9\xE8\xEA", "T2"}));
    }

    // A load of another document forgets the refusal.
    const Ptr<Objective> job = Job({"V"}, {"old"});
    WriteBytes(File("edited.txt"), lf.substr(0, 21));
    // Both loads use the same job, since a new one would have no refusal to forget. The assertions
    // make sure that there is one before the good file is read.
    ASSERT_GT(job->Load(File("edited.txt").c_str(), kPartItems), 0);
    ASSERT_TRUE(job->GetTextRefusal());
    EXPECT_EQ(job->Load(File("items.txt").c_str(), kPartItems), -kPartItems);
    EXPECT_FALSE(job->GetTextRefusal());
}

TEST_F(JobDocumentTest, ContainersOpenOnlyWithTheirDecoder)
{
    const Ptr<Objective> source = Job({"C1"}, {"CI"}, {"calc"});
    ASSERT_EQ(source->Save(File("plain.q6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    const std::string xml = ReadBytes(File("plain.q6d"));
    const std::string key(CipherContainerDecoder::kKeySize, 'q');
    const std::string payload = testsupport::ContainerPayload(key, "\x10\x32\x54\x76\x98\xBA\xDC\xFE", xml);
    // The number 9 is the one the decoder below is made with, and the size given is that of the
    // XML before encoding, not that of the payload.
    const std::string file = testsupport::ContainerFile(9, static_cast<std::uint32_t>(xml.size()), payload);
    WriteBytes(File("task.q6d"), file);
    std::string announcing = file;
    // Announces one byte more than the file holds, the smallest excess there is, in the size field
    // at offset 12.
    announcing.replace(12, 4, testsupport::Le32(static_cast<std::uint32_t>(payload.size() + 1)));
    WriteBytes(File("long.q6d"), announcing);
    const Ptr<ContainerDecoder> decoder(new CipherContainerDecoder(9, key));

    Ptr<Objective> job = Job({"X"}, {});
    job->SetContainerDecoder(decoder);
    EXPECT_EQ(job->Load(File("task.q6d").c_str(), kPartData), kStreamOk);
    EXPECT_EQ(TaskDoc(*job), TaskDoc(*source));

    job = Job({"X"}, {});
    job->SetContainerDecoder(decoder);
    // Once decoded, the content follows the rules for plain XML: vehicles asked of a whole job are
    // appended behind X.
    EXPECT_EQ(job->Load(File("task.q6d").c_str(), kPartVehicles), -kPartVehicles);
    EXPECT_EQ(VehicleNames(*job), (std::vector<std::string>{"X", "C1"}));

    job = Job({"X"}, {});
    const JobSnapshot before(*job);
    // This job has no decoder yet, so the intact file is refused. The next load has the decoder
    // but the wrong size, and the one snapshot covers both failures.
    EXPECT_EQ(job->Load(File("task.q6d").c_str(), kPartData), kStreamBadFormat);
    job->SetContainerDecoder(decoder);
    EXPECT_EQ(job->Load(File("long.q6d").c_str(), kPartData), kStreamBadFormat);
    before.ExpectSame(*job);

    // A container declaring a part is read as a document of that part.
    ASSERT_EQ(source->Save(File("veh.q6v").c_str(), kPartVehicles, Ptr<Solution>(), 1), kStreamOk);
    const std::string vxml = ReadBytes(File("veh.q6v"));
    WriteBytes(File("veh.q6d"),
               testsupport::ContainerFile(9, static_cast<std::uint32_t>(vxml.size()),
                                          testsupport::ContainerPayload(key, "\x01\x01\x01\x01\x01\x01\x01\x01", vxml)));
    // The object name inside the decoded XML decides, not the .q6d extension: the vehicles replace
    // X, and the answer names the part.
    EXPECT_EQ(job->Load(File("veh.q6d").c_str(), kPartData), -kPartVehicles);
    EXPECT_EQ(VehicleNames(*job), std::vector<std::string>{"C1"});
}

TEST_F(JobDocumentTest, SavingChoosesTheWriterByTheExtensionAndTheMode)
{
    const Ptr<Objective> job = Job({"V1", "V2"}, {"I1"}, {"calc"});
    const Ptr<Solution> calc = DynamicCast<Solution>(job->GetEntries().front());
    // Extensions are matched by case, so "a.XML" is not "a.xml". Mode 1 writes engine XML to an
    // .xml file, while mode 2 goes to the plan writer, which refuses an algorithm. Kind 3 is
    // refused as a part because no object has that number.
    const struct {
        const char* name;
        PartKind kind;
        Long mode;
        StreamResult answer;
    } cases[] = {
        {"a.q6x", kPartData, 1, kStreamOk},         {"a.XML", kPartData, 1, kStreamUnsupported},
        {"a.xml", kPartData, 1, kStreamOk},         {"a.xml", kPartAlg, 2, kStreamWrongKind},
        {"a.q6r", kPartResults, 1, kStreamUnsupported}, {"a.q6d", kPartReport, 1, kStreamWrongKind},
        {"a.q6d", 3, 1, kStreamWrongKind},          {"a.doc", kPartData, 1, kStreamUnsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(job->Save(File(c.name).c_str(), c.kind, Ptr<Solution>(), c.mode), c.answer) << c.name;
    // A name needs something before its extension and a dot in front of it, so ".q6d" and "aq6d"
    // are bad names. A missing folder is another matter: the name is good, but the file cannot be
    // created.
    EXPECT_EQ(job->Save(".q6d", kPartData, Ptr<Solution>(), 1), kStreamBadName);
    EXPECT_EQ(job->Save(File("aq6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamBadName);
    EXPECT_EQ(job->Save(File("missing/a.q6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamCannotOpen);

    // Engine XML names its part and version; every part opens again as it was.
    const std::string head = ReadBytes(File("a.q6x")).substr(0, 120);
    EXPECT_NE(head.find("<kesl object=\"data\" version=\"1.4\""), std::string::npos) << head;
    EXPECT_EQ(head.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << "UTF-8 is declared by its name";
    const Ptr<Objective> back(new Objective);
    EXPECT_EQ(back->Load(File("a.q6x").c_str(), kPartData), kStreamOk);
    EXPECT_EQ(TaskDoc(*back), TaskDoc(*job));
    for (PartKind kind : {kPartAlg, kPartVehicles, kPartItems}) {
        const std::string path = File("part" + std::to_string(kind) + ".q6p");
        ASSERT_EQ(job->Save(path.c_str(), kind, Ptr<Solution>(), 1), kStreamOk);
        const Ptr<Objective> part(new Objective);
        // Without this the new job's default algorithm could equal the saved one before anything
        // was read, and the comparison would prove nothing.
        part->GetAlg()->SetSpeed(0);
        EXPECT_EQ(part->Load(path.c_str(), kPartData), -kind);
        const std::string expected = kind == kPartAlg        ? AlgText(*job)
                                     : kind == kPartVehicles ? TaskDoc(*job->GetVehicles())
                                                             : TaskDoc(*job->GetItems());
        const std::string got = kind == kPartAlg        ? AlgText(*part)
                                : kind == kPartVehicles ? TaskDoc(*part->GetVehicles())
                                                        : TaskDoc(*part->GetItems());
        EXPECT_EQ(got, expected) << int(kind);
    }

    // The plan of a calculation, through the result writer.
    EXPECT_EQ(job->Save(File("plan.xml").c_str(), kPartPlan, calc, 2), kStreamOk);
    EXPECT_NE(ReadBytes(File("plan.xml")).find("<q6d"), std::string::npos);
    // A plan is written but not read back: the file is recognised as a plan, and the answer is
    // kStreamWrongKind, not kStreamBadFormat.
    EXPECT_EQ(job->Load(File("plan.xml").c_str(), kPartData), kStreamWrongKind);

    // Without a calculation, kind 6 writes a new one of the current task.
    ASSERT_EQ(job->Save(File("new.q6s").c_str(), kPartSolution, Ptr<Solution>(), 1), kStreamOk);
    const Ptr<Objective> read(new Objective);
    EXPECT_EQ(read->Load(File("new.q6s").c_str(), kPartData), -kPartSolution);
    ASSERT_EQ(read->GetEntries().size(), 1u);
    const Ptr<Solution> made = DynamicCast<Solution>(read->GetEntries().front());
    // Stops here if a part is missing, because the lines below follow these pointers. The task and
    // the algorithm must both be in the file, as the calculation is read into a job that had
    // neither of them from the source.
    ASSERT_TRUE(made && made->task && made->alg);
    EXPECT_EQ(made->task->GetName(), "Solution");
    EXPECT_EQ(TaskDoc(*made->task->GetVehicles()), TaskDoc(*job->GetVehicles()));
    EXPECT_EQ(TaskDoc(*DynamicCast<IStorage>(made->alg)), AlgText(*job));
}

TEST_F(JobDocumentTest, AFailedReadChangesNothing)
{
    const Ptr<Objective> source = Job({"V"}, {"I"}, {"calc"});
    ASSERT_EQ(source->Save(File("whole.q6d").c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
    ASSERT_EQ(source->Save(File("calc.q6s").c_str(), kPartSolution, Ptr<Solution>(), 1), kStreamOk);
    ASSERT_EQ(source->Save(File("items.txt").c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    ASSERT_EQ(source->Save(File("alg.q6a").c_str(), kPartAlg, Ptr<Solution>(), 1), kStreamOk);
    const std::string whole = ReadBytes(File("whole.q6d"));
    const std::string calc = ReadBytes(File("calc.q6s"));
    const std::string items = ReadBytes(File("items.txt"));
    const std::string alg = ReadBytes(File("alg.q6a"));

    // Changes the first match only. A pattern that is not found is reported as a failure, because
    // the text would go back intact and its case would no longer test a broken document.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // Names a class that can be created but is not a task, so the reader has to check the type of
    // what it made, not only whether the name is known.
    const std::string algType = DynamicCast<IStorage>(source->GetAlg())->ClassName();
    const struct {
        const char* what;
        std::string bytes;
        const char* name;
    } cases[] = {
        {"cut inside an element", whole.substr(0, whole.size() * 2 / 3), "cut.q6d"},
        {"a wrong root", replaced(whole, "<kesl ", "<kesx "), "root.q6d"},
        {"the task field holding an algorithm", replaced(whole, "\"TaskSimple\"", "\"" + algType + "\""),
         "tsk.q6d"},
        {"a broken solution document", calc.substr(0, calc.size() / 2), "calc.q6s"},
        {"a broken algorithm document", alg.substr(0, alg.size() / 2), "alg.q6a"},
        {"a broken item text", replaced(items, "Item3dImpl[", "NoSuchItem["), "items.txt"},
    };
    for (const auto& c : cases) {
        // Some cases write over the good files saved above; that does no harm, since their bytes
        // were all read into strings before.
        WriteBytes(File(c.name), c.bytes);
        const Ptr<Objective> job = Job({"mine"}, {"my item"}, {"my calc"});
        job->GetAlg()->SetSpeed(0);
        const JobSnapshot before(*job);
        const StreamResult answer = job->Load(File(c.name).c_str(), kPartData);
        // Which refusal it is depends on where the damage is found, so any number above zero will
        // do; the job left unchanged is what counts.
        EXPECT_GT(answer, 0) << c.what;
        before.ExpectSame(*job);
    }
}

TEST_F(JobDocumentTest, ASaveThatCannotCompleteKeepsTheOldFile)
{
    const Ptr<Objective> job = Job({"V1", "V2", "V3"}, {"I1", "I2"});
    const std::string path = File("task.q6d");
    WriteBytes(path, "the user's document");
    struct rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, and Save gets to handle it.
    auto* handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, because a process without privileges cannot raise its hard
    // limit again. Both documents have to be longer than 256 bytes for their saves to fail.
    small.rlim_cur = 256;
    setrlimit(RLIMIT_FSIZE, &small);
    const StreamResult xml = job->Save(path.c_str(), kPartData, Ptr<Solution>(), 1);
    const StreamResult text = job->Save(File("task.txt").c_str(), kPartItems, Ptr<Solution>(), 1);
    // The limit and the handler hold for the whole process, so both are put back before any check;
    // a failing check could otherwise leave them in force for what is written later.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(xml, kStreamCannotOpen);
    EXPECT_EQ(text, kStreamCannotOpen);
    EXPECT_EQ(ReadBytes(path), "the user's document");
    // Neither a partial task.txt nor a temporary file may be left behind by the two failed saves.
    EXPECT_EQ(dir.Names(), std::set<std::string>{"task.q6d"});
}

TEST_F(JobDocumentTest, DefaultPartsFromAndToTheirFolder)
{
    const Ptr<Objective> fresh(new Objective);
    fresh->LoadDefaults(dir.Path().c_str(), kPartData);
    // An empty folder is no error: the defaults simply stay unset, and New then gives empty lists
    // and the algorithm a new Objective starts with.
    EXPECT_FALSE(fresh->GetDefAlg() || fresh->GetDefVehicles() || fresh->GetDefItems());
    fresh->New();
    EXPECT_TRUE(fresh->GetVehicles()->empty() && fresh->GetItems()->empty());
    const Ptr<Objective> plain(new Objective);
    EXPECT_EQ(AlgText(*fresh), AlgText(*plain));

    const Ptr<Objective> job = Job({"D1", "D2"}, {"DI"});
    // Moves the algorithm off its starting values, so that the comparison after New shows the
    // default file was used and not the built-in settings.
    job->GetAlg()->SetSpeed(0);
    job->SaveDefaults(dir.Path().c_str(), kPartData);
    // Asking for the whole job writes one file for each of the three parts that have defaults;
    // calculations are not among them.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"def_alg.xml", "def_itm.xml", "def_veh.xml"}));

    const Ptr<Objective> next(new Objective);
    next->LoadDefaults(dir.Path().c_str(), kPartData);
    // LoadDefaults only fills the defaults; it is New that makes them the job's current parts, so
    // the order of the two calls matters.
    next->New();
    EXPECT_EQ(AlgText(*next), AlgText(*job));
    EXPECT_NE(next->GetAlg(), job->GetAlg());
    EXPECT_EQ(TaskDoc(*next->GetVehicles()), TaskDoc(*job->GetVehicles()));
    EXPECT_EQ(ItemNames(*next), std::vector<std::string>{"DI"});
    // The content is equal but the objects are its own, so editing the new job cannot change the
    // one the defaults were saved from.
    EXPECT_NE(next->GetVehicles()->front(), job->GetVehicles()->front());
}

}  // namespace
