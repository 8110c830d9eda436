// Files from outside through the window's LoadFile and File commands:
// workbooks that crash their library, console scripts that name each
// other, damaged documents and part files opened as documents. Each ends
// in at most one message, with the task as it was or changed as the user
// asked, and no file written that the user did not name.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_texts.h"
#include "app/lang/lang_text.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/sheet/workbook.h"
#include "app/platform/timer.h"
#include "support/clean_settings.h"
#include "support/compound_document.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"
#include "support/small_solution.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

using namespace KESL::Q6D;
using testsupport::CleanSettings;

const QString kDamaged = "The file is damaged: it is cut short or not well-formed.";

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class UntrustedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The start's own run stays out: a workbook read lets timers run.
        form.timerInit->SetEnabled(false);
        ASSERT_EQ(testsupport::SmallTaskJob()->Save(task.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
        ASSERT_TRUE(Load(task, kPartData));
        modal.messages.clear();
    }
    bool Load(const std::string& name, PartKind kind) { return form.LoadFile(name.c_str(), &kind); }
    QStringList Messages() const
    {
        QStringList texts;
        for (const TMessageRequest& m : modal.messages) texts << m.text;
        return texts;
    }
    // The job as a whole document, to see that a failed load left it.
    std::string TaskText()
    {
        form.StoreGridsToTask();
        const std::string path = dir.File("snapshot.q6d");
        EXPECT_EQ(form.job->Save(path.c_str(), kPartData, Ptr<Solution>(), 1), kStreamOk);
        return ReadBytes(path);
    }

    CleanSettings clean;
    ScriptedModal modal;
    TMainForm form;
    testsupport::ScratchDir dir{"untrusted"};
    std::string task = dir.File("task.q6d");
};

TEST_F(UntrustedFilesTest, WorkbooksThatBreakTheirLibraryAreOneMessageAndTheTaskStays)
{
    // A FORMAT record whose string runs past its record, in a compound
    // document, under either name; and a file that crashed the library.
    const std::string format = testsupport::BiffRecord(
                                   0x0809, std::string("\x00\x06\x05\x00\xBB\x0D\xCC\x07\x00\x00\x00\x00\x06\x00\x00\x00", 16)) +
                               testsupport::BiffRecord(0x041E, std::string("\xA4\x00\xFF\xFF\x01", 5));
    WriteBytes(dir.File("format.xls"), testsupport::CompoundDocument(format));
    WriteBytes(dir.File("format.xlsx"), testsupport::CompoundDocument(format));
    const std::string before = TaskText();
    for (const std::string& file : {dir.File("format.xls"), dir.File("format.xlsx")}) {
        for (const PartKind kind : {kPartItems, kPartVehicles}) {
            SCOPED_TRACE(file + " as kind " + std::to_string(kind));
            modal.messages.clear();
            EXPECT_FALSE(Load(file, kind));
            EXPECT_EQ(modal.messages.size(), 1u);
            EXPECT_EQ(form.fileName, task);
            EXPECT_EQ(form.modified, 0);
            EXPECT_EQ(TaskText(), before);
        }
    }
}

TEST_F(UntrustedFilesTest, ScriptsThatNameThemselvesAreRefusedWithAMessage)
{
    const std::string head = "#!/usr/bin/perl\nsystem(\"/usr/bin/pack.exe ";
    WriteBytes(dir.File("self.pl"), head + "self.pl task.q6d \");\n");
    WriteBytes(dir.File("a.pl"), head + "./b.pl \");\n");
    WriteBytes(dir.File("b.pl"), head + "a.pl \");\n");
    // A chain of distinct scripts deeper than the bound.
    for (int i = 0; i < 20; ++i)
        WriteBytes(dir.File("c" + std::to_string(i) + ".pl"), head + "c" + std::to_string(i + 1) + ".pl \");\n");
    for (const char* script : {"self.pl", "a.pl", "c0.pl"}) {
        SCOPED_TRACE(script);
        modal.messages.clear();
        EXPECT_TRUE(Load(dir.File(script), kPartData));
        ASSERT_EQ(modal.messages.size(), 1u) << Messages().join("\n").toStdString();
        EXPECT_TRUE(modal.messages[0].text.startsWith("The console script \"")) << modal.messages[0].text.toStdString();
    }
    // The script that named itself still opened its data file.
    modal.messages.clear();
    form.fileName.clear();
    EXPECT_TRUE(Load(dir.File("self.pl"), kPartData));
    EXPECT_EQ(form.fileName, dir.File("task.q6d"));
    EXPECT_EQ(form.modified, 0);
}

TEST_F(UntrustedFilesTest, ItemTextsCutShortAreRefusedAsDamaged)
{
    const std::string items = dir.File("items.txt");
    ASSERT_EQ(form.job->Save(items.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    const std::string whole = ReadBytes(items);
    ASSERT_GT(whole.size(), 200u);
    const std::size_t header = whole.find('\n') + 1;
    const std::size_t table = whole.find('\n', header) + 1;
    WriteBytes(dir.File("half.txt"), whole.substr(0, whole.size() / 2));
    WriteBytes(dir.File("rows-gone.txt"), whole.substr(0, table));
    const std::size_t open = whole.find('[', header);
    WriteBytes(dir.File("million.txt"), whole.substr(0, open + 1) + "1000000" + whole.substr(whole.find(']', open), table - whole.find(']', open)));
    // The whole text still opens, as an import of the items.
    ASSERT_TRUE(Load(items, kPartItems));
    ASSERT_TRUE(modal.messages.empty()) << Messages().join("\n").toStdString();
    form.SetModified(0);

    const std::string before = TaskText();
    for (const char* name : {"half.txt", "rows-gone.txt", "million.txt"}) {
        SCOPED_TRACE(name);
        modal.messages.clear();
        EXPECT_FALSE(Load(dir.File(name), kPartItems));
        // The file's name stands above the message, and where the text
        // is cut below it.
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_TRUE(Messages()[0].startsWith(QString::fromStdString(dir.File(name)) + "\n" + kDamaged + "\nLine "))
            << Messages()[0].toStdString();
        EXPECT_EQ(TaskText(), before);
        EXPECT_EQ(form.modified, 0);
    }
    // Damaged XML tells itself apart from a file of another kind.
    const std::string document = ReadBytes(task);
    WriteBytes(dir.File("cut.q6d"), document.substr(0, document.size() / 2));
    WriteBytes(dir.File("other.xml"), "<?xml version=\"1.0\"?>\n<other/>\n");
    const std::pair<const char*, QString> documents[] = {{"cut.q6d", kDamaged}, {"other.xml", "Bad format of file"}};
    for (const auto& [name, message] : documents) {
        SCOPED_TRACE(name);
        modal.messages.clear();
        EXPECT_FALSE(Load(dir.File(name), kPartData));
        EXPECT_EQ(Messages(), QStringList{QString::fromStdString(dir.File(name)) + "\n" + message});
        EXPECT_EQ(form.fileName, task);
        EXPECT_EQ(TaskText(), before);
    }
}

TEST_F(UntrustedFilesTest, ItemTextsCutOrWithAnUnknownOrRepeatedColumnAreRefusedAsDamaged)
{
    const std::string whole = ReadBytes(QUADROVA_SHELL_TEST_DATA "/items-whole.txt");
    ASSERT_EQ(whole.size(), 337u);
    const std::size_t header = whole.find('\n') + 1;
    const std::size_t labels = whole.find('\t', header);
    const std::size_t table = whole.find('\n', header);
    struct Variant {
        std::string what;
        std::string bytes;
    };
    std::vector<Variant> variants;
    // Cut at every sixteenth: 21 bytes is inside the header line.
    for (std::size_t k = 1; k < 16; ++k)
        variants.push_back({"cut to " + std::to_string(whole.size() * k / 16), whole.substr(0, whole.size() * k / 16)});
    // Every byte of every column name changed (the '[' of "press[2]" among
    // them), and one-byte changes that name a column twice.
    for (std::size_t at = labels + 1; at < table; ++at) {
        if (whole[at] == '\t') continue;
        std::string changed = whole;
        changed[at] = static_cast<char>(~changed[at]);
        variants.push_back({"byte " + std::to_string(at) + " changed", changed});
    }
    for (const auto& [from, to] : {std::pair{"size[1]", "size[2]"}, std::pair{"press[2]", "press[1]"},
                                   std::pair{"dir_restrict[3]", "dir_restrict[1]"}}) {
        std::string changed = whole;
        changed.replace(changed.find(from, header), std::string(from).size(), to);
        variants.push_back({std::string(from) + " as " + to, changed});
    }
    ASSERT_GT(variants.size(), 100u);

    // The whole text reads both items, with every column.
    WriteBytes(dir.File("whole.txt"), whole);
    ASSERT_TRUE(Load(dir.File("whole.txt"), kPartItems));
    ASSERT_TRUE(modal.messages.empty()) << Messages().join("\n").toStdString();
    ASSERT_EQ(form.job->GetItems()->size(), 2u);
    EXPECT_EQ(form.job->GetItems()->front()->GetName(), "box_<a>");
    form.SetModified(0);
    // The task holds the whole file's items now, so a variant read whole
    // leaves it as it is, and a refused one too.
    const std::string before = TaskText();
    std::size_t refused = 0;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        const std::string file = dir.File("variant.txt");
        WriteBytes(file, v.bytes);
        modal.messages.clear();
        if (!Load(file, kPartItems)) {
            ++refused;
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_TRUE(Messages()[0].startsWith(QString::fromStdString(file) + "\n" + kDamaged + "\nLine "))
                << Messages()[0].toStdString();
            EXPECT_EQ(form.modified, 0);
        } else {
            EXPECT_TRUE(modal.messages.empty()) << Messages().join("\n").toStdString();
            form.SetModified(0);
        }
        // Compared whole, shown short: the documents are long.
        EXPECT_TRUE(TaskText() == before) << "the task changed";
    }
    // Every variant here lacks or changes part of the file.
    EXPECT_EQ(refused, variants.size());
}

// An item text edited by hand: the program's own without its last line end
// opens; a cell that is no number of its field says where and why, in the
// language shown, and the task stays.
TEST_F(UntrustedFilesTest, AnEditedItemTextSaysWhereItIsWrongInBothLanguages)
{
    const std::string items = dir.File("items.txt");
    ASSERT_EQ(form.job->Save(items.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    const std::string whole = ReadBytes(items);
    const std::size_t header = whole.find('\n') + 1;
    const std::size_t table = whole.find('\n', header) + 1;
    // The first row's quantity, its second cell.
    ASSERT_EQ(whole.substr(whole.find('\t', header) + 1, 9), "quantity\t");
    const std::size_t quantity = whole.find('\t', table) + 1;
    std::string minus = whole;
    minus.replace(quantity, whole.find('\t', quantity) - quantity, "-5");
    WriteBytes(dir.File("minus.txt"), minus);
    WriteBytes(dir.File("open-end.txt"), whole.substr(0, whole.size() - 1));

    ASSERT_TRUE(Load(items, kPartItems));
    form.SetModified(0);
    const std::string before = TaskText();
    form.langs.baseFolder = QUADROVA_PROGRAM_DIR "/lang";
    form.langs.LoadLanguages(QUADROVA_PROGRAM_DIR "/lang");
    form.langs.OnBuildLanguageMenu();
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        for (int i = 0; i < form.mitmLang->Count(); ++i)
            if (form.langs[static_cast<std::size_t>(i)].code == code) form.langMenuClick(form.mitmLang->Items(i));
        ASSERT_EQ(form.langs.GetCurrentCode(), code);
        TextContainer& alerts = CurrentLanguage(form.langs)->others["alert"];
        const std::string format = alerts["txt_not_unsigned"].name;
        ASSERT_FALSE(format.empty());
        if (std::string(code) == "ru") {
            EXPECT_NE(format, KeyedAlertText("txt_not_unsigned"));
        }
        char where[1024];
        std::snprintf(where, sizeof where, format.c_str(), "3", "2", "quantity", "-5");
        modal.messages.clear();
        EXPECT_FALSE(Load(dir.File("minus.txt"), kPartItems));
        EXPECT_EQ(Messages(), QStringList{TGridView::ScreenText(dir.File("minus.txt") + "\n" + alerts["io006"].name +
                                                                "\n" + where)});
        EXPECT_EQ(form.modified, 0);
        EXPECT_EQ(TaskText(), before);

        modal.messages.clear();
        EXPECT_TRUE(Load(dir.File("open-end.txt"), kPartItems));
        EXPECT_TRUE(modal.messages.empty()) << Messages().join("\n").toStdString();
        EXPECT_EQ(TaskText(), before);
        form.SetModified(0);
    }
}

TEST_F(UntrustedFilesTest, APartFileOpenedAsADocumentIsAnImportAndSaveNeverWritesOverIt)
{
    const Ptr<Objective> other = testsupport::SmallTaskJob();
    const std::string vehicles = dir.File("vehicles.q6v");
    const std::string named = dir.File("vehicles-doc.q6d");
    ASSERT_EQ(other->Save(vehicles.c_str(), kPartVehicles, Ptr<Solution>(), 1), kStreamOk);
    ASSERT_EQ(other->Save(named.c_str(), kPartVehicles, Ptr<Solution>(), 1), kStreamOk);
    const std::string vehicleBytes = ReadBytes(vehicles);
    const std::string namedBytes = ReadBytes(named);

    // Into the open task: it keeps its name, counts as changed, and Save
    // writes the task's own file.
    for (const std::string& part : {vehicles, named}) {
        SCOPED_TRACE(part);
        modal.fileAnswers.push_back(QString::fromStdString(part));
        form.actOpenExecute(form.actOpen);
        EXPECT_TRUE(modal.messages.empty()) << Messages().join("\n").toStdString();
        EXPECT_EQ(form.fileName, task);
        EXPECT_NE(form.modified, 0);
        EXPECT_TRUE(form.windowTitle().contains('*'));
        form.actSaveExecute(form.actSave);
        EXPECT_EQ(form.modified, 0);
    }
    EXPECT_EQ(ReadBytes(vehicles), vehicleBytes);
    EXPECT_EQ(ReadBytes(named), namedBytes);
    const Ptr<Objective> saved(new Objective);
    EXPECT_EQ(saved->Load(task.c_str(), kPartData), kStreamOk);

    // Into a new task without a name: Save asks for one.
    form.actNewTaskExecute(nullptr);
    ASSERT_EQ(form.fileName, "");
    modal.files.clear();
    modal.fileAnswers.push_back(QString::fromStdString(vehicles));
    form.actOpenExecute(form.actOpen);
    EXPECT_EQ(form.fileName, "");
    modal.fileAnswers.push_back(std::nullopt);
    form.actSaveExecute(form.actSave);
    EXPECT_EQ(modal.files.size(), 2u);
    EXPECT_EQ(ReadBytes(vehicles), vehicleBytes);
}

TEST_F(UntrustedFilesTest, ValuesRepairedOnTheWayInAreToldInOneMessage)
{
    const std::string items = dir.File("items.q6i");
    ASSERT_EQ(form.job->Save(items.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    std::string text = ReadBytes(items);
    const auto replace = [&](const std::string& tag, const std::string& value) {
        const std::size_t at = text.find("<" + tag + ">");
        ASSERT_NE(at, std::string::npos) << tag;
        const std::size_t from = at + tag.size() + 2;
        text.replace(from, text.find('<', from) - from, value);
    };
    replace("quantity", "100000000000000000000");
    replace("mass", "nan");
    WriteBytes(dir.File("repaired.q6i"), text);

    ASSERT_TRUE(Load(items, kPartItems));
    EXPECT_TRUE(modal.messages.empty()) << Messages().join("\n").toStdString();
    ASSERT_TRUE(Load(dir.File("repaired.q6i"), kPartItems));
    ASSERT_EQ(modal.messages.size(), 1u);
    const QStringList lines = modal.messages[0].text.split('\n');
    ASSERT_EQ(lines.size(), 3) << modal.messages[0].text.toStdString();
    EXPECT_EQ(lines[0], "Values of the file that were out of range or no number were repaired:");
    const QString listed = lines[1] + "\n" + lines[2];
    EXPECT_TRUE(listed.contains("\"100000000000000000000\"")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("\"nan\"")) << listed.toStdString();

    // A negative mass is out of range as well.
    text = ReadBytes(items);
    replace("mass", "-5");
    WriteBytes(dir.File("negative.q6i"), text);
    modal.messages.clear();
    ASSERT_TRUE(Load(dir.File("negative.q6i"), kPartItems));
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_TRUE(modal.messages[0].text.contains("\"-5\" is below 0, read as 0.")) << modal.messages[0].text.toStdString();
}

// Each kind of load that repairs a value (a document's XML, an item text, a
// workbook) lists it in one message of its own.
TEST_F(UntrustedFilesTest, EveryKindOfLoadListsWhatItRepairedInOneMessage)
{
    // Items as XML with a count past 32 bits.
    const std::string xml = dir.File("items.q6i");
    ASSERT_EQ(form.job->Save(xml.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    std::string text = ReadBytes(xml);
    const std::size_t quantity = text.find("<quantity>");
    ASSERT_NE(quantity, std::string::npos);
    text.replace(quantity + 10, text.find('<', quantity + 10) - quantity - 10, "100000000000000000000");
    WriteBytes(xml, text);

    // The same items as text, a mass past every number (one that is no
    // number, or below 0, is refused there: the text is the program's own
    // form).
    const std::string txt = dir.File("items.txt");
    ASSERT_EQ(form.job->Save(txt.c_str(), kPartItems, Ptr<Solution>(), 1), kStreamOk);
    text = ReadBytes(txt);
    {
        const std::size_t label = text.find("\tmass\t") + 1;
        ASSERT_NE(label, 0u) << text;
        const std::size_t lineStart = text.rfind('\n', label) + 1;
        const std::size_t lineEnd = text.find('\n', label);
        std::size_t cell = 0;
        for (std::size_t i = lineStart; i < label; ++i)
            if (text[i] == '\t' && text[i + 1] != '\t') ++cell;
        // The first row after the labels: its cell of that column.
        std::size_t at = lineEnd + 1;
        for (std::size_t n = 0; n < cell; ++n) {
            at = text.find('\t', at);
            while (text[at] == '\t') ++at;
        }
        text.replace(at, text.find_first_of("\t\n", at) - at, "1e999");
    }
    WriteBytes(txt, text);

    // A workbook of vehicles with a kind the grid has not.
    const std::string xlsx = dir.File("vehicles.xlsx");
    {
        TWorkbook book;
        TWorkbookSheet& sheet = book.AddSheet();
        sheet.SetText(1, 1, "[Name]");
        sheet.SetText(1, 2, "[Kind]");
        sheet.SetText(2, 1, "van");
        sheet.SetText(2, 2, "9");
        ASSERT_TRUE(book.Save(xlsx));
    }

    struct Case {
        std::string file;
        PartKind kind;
        std::string listed;
    };
    const Case cases[] = {
        {xml, kPartItems, "\"100000000000000000000\""},
        {txt, kPartItems, "\"1e999\""},
        {xlsx, kPartVehicles, "\"9\" read as"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        modal.messages.clear();
        ASSERT_TRUE(Load(c.file, c.kind)) << Messages().join("\n").toStdString();
        ASSERT_EQ(modal.messages.size(), 1u) << Messages().join("\n").toStdString();
        const QString shown = modal.messages[0].text;
        EXPECT_TRUE(shown.startsWith("Values of the file that were out of range or no number were repaired:"))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromStdString(c.listed))) << shown.toStdString();
    }
}

}  // namespace
