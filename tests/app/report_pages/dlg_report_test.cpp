// The report template dialog through the modal seam: saving the report as a
// named template, opening one from the list, by key or by the report's own
// name, cancelling, names that would leave the templates' folder, and
// templates that declare UTF-8.
#include "app/report_pages/dlg_report.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

#include "app/grids/grid_texts.h"
#include "app/lang/lang.h"
#include "app/platform/grid/grid_view.h"
#include "app/report_pages/rep_template_file.h"
#include "job/solution.h"
#include "rep_host_fake.h"
#include "support/scripted_modal.h"

namespace {

using namespace KESL::Q6D;

// The bytes are windows-1251, one for each letter, and do not form valid UTF-8: CE opens a
// two-byte sequence, but F2 cannot continue it. The encoding test below depends on this.
const std::string kCyrillic = "\xCE\xF2\xF7\xB8\xF2";  // "Отчёт"

// Binary mode keeps the bytes as they are on disk, so they can be compared exactly. A file that
// can't be opened reads as an empty text, not as an error.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lists paths, not contents, so a file that was overwritten in place does not show here. The
// folder is given with its closing slash, so the second root lies two levels above it and catches
// files written outside. Paths found under both roots appear twice, which does no harm when two
// listings are compared.
std::vector<std::string> Files(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& root : {dir, dir + "../.."}) {
        // With the error code a folder that doesn't exist gives an empty walk instead of an
        // exception.
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error))
            names.push_back(entry.path().string());
    }
    // The order of a directory walk is unspecified, so two listings compare equal only once
    // sorted.
    std::sort(names.begin(), names.end());
    return names;
}

// The texts' language, in place before the dialog applies its texts.
struct EnglishTexts {
    // The languages are handed over by address, so this object has to outlive their use. The
    // destructor's body withdraws the pointer before langs itself is destroyed.
    EnglishTexts()
    {
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
    }
    ~EnglishTexts() { SetGridTextLanguages(nullptr); }
    LangMulti langs;
};

// Members are built in the order they are declared and destroyed in reverse: the texts and the
// fake host come before the dialog and go after it. Moving the dialog up would build it before its
// texts are registered.
class DlgReportTest : public ::testing::Test {
protected:
    // The dialog shares this very report, so the tests see through the fixture's pointer what the
    // dialog did to it.
    DlgReportTest()
    {
        report->sol = solution;
        report->report = "own text";
        dialog.report = report;
    }

    // The dialog's result, after the step worked it.
    int Run(bool open, std::function<void()> work)
    {
        // True opens a template, false saves the report as one.
        dialog.mode = open;
        // One test may run the same dialog several times, so the result of the run before must not
        // be left over.
        dialog.setResult(0);
        // The step has to be queued before Execute, which blocks until a step has worked the
        // dialog. It captures the work by value but the fixture by pointer.
        runner.steps.push_back([this, work](QDialog&) {
            work();
            return dialog.result();
        });
        return dialog.Execute();
    }
    // Exactly one entry must bear the name. A failed ASSERT leaves this helper, not the test that
    // called it.
    void Choose(const char* name)
    {
        const QList<QListWidgetItem*> found = dialog.listRepors->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        dialog.listRepors->setCurrentItem(found.front());
    }

    EnglishTexts texts;
    LangMulti& langs = texts.langs;
    FakeRepHost host;
    StepRunner runner;
    Ptr<Solution> solution{new Solution};
    Ptr<Report> report{new Report};
    TDlgReport dialog;
};

// Saves through the dialog, then checks the result from three sides: the report in memory, the raw
// text of the file, and the file read back into new reports.
TEST_F(DlgReportTest, SaveWritesTheReportAsTheNamedTemplateAndKeepsItsSolution)
{
    report->tsk->veh->header = kCyrillic;
    const int result = Run(false, [&] {
        EXPECT_FALSE(dialog.editReportName->isHidden());
        EXPECT_EQ(dialog.editReportName->text(), "Report");
        dialog.editReportName->setText(QStringLiteral("Mine"));
        const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/report_template_dialog.png");
        EXPECT_TRUE(dialog.grab().save(picture));
        std::cout << "report template dialog: " << picture.toStdString() << std::endl;
        dialog.OKBtn->click();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(runner.forms, std::vector<QString>{QStringLiteral("Reports")});
    EXPECT_EQ(report->name, "Mine");
    EXPECT_EQ(report->sol.get(), solution.get());

    const std::string text = FileText(host.user + "Mine.q6t");
    EXPECT_NE(text.find("encoding=\"windows-1251\""), std::string::npos);
    EXPECT_NE(text.find("<kesl object=\"report\" version=\"1.4\""), std::string::npos);
    Report back;
    back.sol = solution;
    // The file declares windows-1251 and the header comes back byte for byte, so the utf-8 passed
    // here does not override the declaration.
    ASSERT_TRUE(ReadTemplate(back, "Mine", "utf-8"));
    EXPECT_EQ(back.name, "Mine");
    EXPECT_EQ(back.report, "own text");
    EXPECT_EQ(back.tsk->veh->header, kCyrillic);
    // The file held no solution; the reader put the probe's back.
    EXPECT_EQ(back.sol.get(), solution.get());
    // This report has no solution beforehand and gets none, so the one above can't have come from
    // the file.
    Report bare;
    ASSERT_TRUE(ReadTemplate(bare, "Mine", "utf-8"));
    EXPECT_FALSE(bare.sol);
}

// The three ways of choosing must have the same effect: result 1, and the report takes the
// template's text and name but keeps its solution.
TEST_F(DlgReportTest, OpenReadsTheEntryChosenByDoubleClickEnterOrSpace)
{
    PlantTemplate(host.shipped + "A.q6t", "A", "from A");
    host.templateNames = {"Report", "A"};
    struct Case {
        const char* how;
        std::function<void()> choose;
    } cases[] = {
        {"double click", [&] { Q_EMIT dialog.listRepors->itemDoubleClicked(dialog.listRepors->currentItem()); }},
        {"enter", [&] { QTest::keyClick(dialog.listRepors, Qt::Key_Return); }},
        {"space", [&] { QTest::keyClick(dialog.listRepors, Qt::Key_Space); }},
    };
    // The report is set back for each case; otherwise "from A" left by the case before would
    // satisfy the checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        report->report = "own text";
        report->name = "Report";
        const int result = Run(true, [&] {
            EXPECT_TRUE(dialog.editReportName->isHidden());
            ASSERT_EQ(dialog.listRepors->count(), 2);
            EXPECT_EQ(dialog.listRepors->item(0)->text(), "Report");
            Choose("A");
            // Another key leaves the dialog open and the report as it was.
            QTest::keyClick(dialog.listRepors, 'x');
            EXPECT_EQ(report->report, "own text");
            EXPECT_EQ(dialog.result(), 0);
            c.choose();
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(report->report, "from A");
        EXPECT_EQ(report->name, "A");
        EXPECT_EQ(report->sol.get(), solution.get());
    }
}

// With no row chosen, OK falls back to the report's name, here "Report", for which a template is
// planted in the user's folder.
TEST_F(DlgReportTest, OkWithoutAChoiceReadsTheReportsOwnNameAndCancelTouchesNothing)
{
    PlantTemplate(host.user + "Report.q6t", "Report", "the default");
    host.templateNames = {"Report"};
    EXPECT_EQ(Run(true, [&] {
                  dialog.listRepors->setCurrentRow(-1);
                  dialog.OKBtn->click();
              }),
              1);
    EXPECT_EQ(report->report, "the default");

    report->report = "own text";
    const struct {
        const char* how;
        bool open;
        std::function<void()> cancel;
    } cases[] = {
        {"cancel, open", true, [&] { dialog.CancelBtn->click(); }},
        {"escape, save", false, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"escape, open", true, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); }},
    };
    // An entry is chosen before each cancel, so a dialog that acted on the choice anyway would
    // change the report's text or the folder's listing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::vector<std::string> before = Files(host.user);
        EXPECT_EQ(Run(c.open, [&] {
                      Choose("Report");
                      c.cancel();
                  }),
                  -1);
        EXPECT_EQ(report->report, "own text");
        EXPECT_EQ(Files(host.user), before);
    }
}

// Texts are held in memory as windows-1251 whatever the file's encoding is, so kCyrillic is the
// expected value after reading UTF-8 and windows-1251 files alike.
TEST_F(DlgReportTest, ATemplateIsReadInTheEncodingItDeclares)
{
    {
        const Ptr<Report> planted(new Report);
        planted->name = "U";
        planted->report = kCyrillic;
        planted->tsk->veh->header = kCyrillic + " 2";
        KESL::XML doc(host.shipped + "U.q6t", KESL::IOF::kOut, "report", "1.4", "utf-8");
        doc.adapter = Ptr<KESL::IXMLAdapter>(new XMLAdapterQ6D);
        doc.Write(planted.get());
        // The document is closed before the file is read back below.
        doc.Close();
    }
    // These are the first two letters of kCyrillic in UTF-8, which proves that the writer
    // converted the text and that the reader has something to convert back.
    ASSERT_NE(FileText(host.shipped + "U.q6t").find("\xD0\x9E\xD1\x82"), std::string::npos);  // UTF-8 bytes
    Report page;
    ASSERT_TRUE(ReadTemplate(page, "U", "utf-8"));
    ASSERT_EQ(page.report, kCyrillic);

    host.templateNames = {"U"};
    EXPECT_EQ(Run(true, [&] {
                  Choose("U");
                  dialog.OKBtn->click();
              }),
              1);
    EXPECT_EQ(report->report, page.report);
    EXPECT_EQ(report->tsk->veh->header, page.tsk->veh->header);

    // A file that declares nothing and is not UTF-8 is windows-1251.
    PlantTemplate(host.shipped + "W.q6t", "W", kCyrillic);
    std::string text = FileText(host.shipped + "W.q6t");
    const std::string declared = " encoding=\"windows-1251\"";
    ASSERT_NE(text.find(declared), std::string::npos);
    text.erase(text.find(declared), declared.size());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the dialog reads it.
    std::ofstream(host.shipped + "W.q6t", std::ios::binary | std::ios::trunc) << text;
    host.templateNames = {"W"};
    EXPECT_EQ(Run(true, [&] {
                  Choose("W");
                  dialog.OKBtn->click();
              }),
              1);
    EXPECT_EQ(report->report, kCyrillic);
}

// Each name is tried in both modes. Every run must end in -1 and leave the report, the listing and
// the planted outer file as they were.
TEST_F(DlgReportTest, NamesThatLeaveTheFolderTouchNoFile)
{
    PlantTemplate(host.dir.Path() + "/x.q6t", "outside", "outside");
    PlantTemplate(host.user + "a.q6t", "a", "inside");
    for (const bool open : {true, false}) {
        for (const char* name : {"../x", "a/b", ""}) {
            SCOPED_TRACE(std::string(open ? "open " : "save ") + name);
            report->name = "Report";
            report->report = "own text";
            const std::vector<std::string> before = Files(host.user);
            // The listing holds paths alone, so the outer file's text is compared as well to
            // notice an overwrite.
            const std::string outside = FileText(host.dir.Path() + "/x.q6t");
            EXPECT_EQ(Run(open, [&] {
                          dialog.listRepors->setCurrentRow(-1);
                          dialog.editReportName->setText(QString::fromUtf8(name));
                          dialog.OKBtn->click();
                      }),
                      -1);
            EXPECT_EQ(report->name, "Report");
            EXPECT_EQ(report->report, "own text");
            EXPECT_EQ(report->sol.get(), solution.get());
            EXPECT_EQ(Files(host.user), before);
            EXPECT_EQ(FileText(host.dir.Path() + "/x.q6t"), outside);
        }
    }
}

TEST_F(DlgReportTest, HintTextNamesTheDialogsTextContainer)
{
    EXPECT_EQ(dialog.objectName(), "DlgReport");
    EXPECT_EQ(dialog.width(), 185);
    EXPECT_EQ(dialog.height(), 216);
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    const TextContainer& container = langs[0].forms[FormKey("DlgReport")];
    EXPECT_EQ(container.name, "Report open/save");
    // A container without the button gives an empty string, so the check fails instead of
    // following a null pointer.
    EXPECT_EQ(container.Find("OKBtn") ? container.Find("OKBtn")->name : std::string(), "OK");

    // Without a report, OK only ends the dialog, and showing keeps the list.
    host.templateNames = {"Report"};
    // This run only fills the list from the host's names. The names are emptied before the next
    // one, so a list filled again would show a count of 0.
    Run(true, [] {});
    ASSERT_EQ(dialog.listRepors->count(), 1);
    dialog.report.reset();
    host.templateNames = {};
    EXPECT_EQ(Run(true, [&] { dialog.OKBtn->click(); }), 1);
    EXPECT_EQ(dialog.listRepors->count(), 1);
}

}  // namespace
