// The solution page's texts in the language store: the report sections'
// templates as object texts, the pages' captions and hints, the grids'
// titles, the shared container of the frames and the character set.
#include "app/solution/sol_texts.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/grids/grid_texts.h"
#include "app/lang/lang.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/pager.h"
#include "app/solution/sol_frame.h"
#include "support/small_solution.h"
#include "page_host.h"

namespace {

using namespace KESL::Q6D;

// Moves a solution page's texts between frames and a language store and checks which side wins.
// Texts present in the store are applied to the frame, and keys the store lacks are added from
// what the frame shows. Applying therefore has to come before collecting, or the frame would
// overwrite an edit. Report templates are stored as XML documents, and one that cannot be read is
// replaced by the frame's own. The fixture sets up the store before a frame is made, and frames
// share one container in it.
constexpr const char* kContainer = "FrameSol";

// Any section can be passed, so the tests also use this to make the document of an edited
// template, not just of a built-in one.
std::string BuiltInDocument(const KESL::IStorage& section) { return SaveObjectToLangText(section, "", ""); }

class SolTextsTest : public ::testing::Test {
protected:
    // The solution is calculated once and shared by the tests of the suite, so a test must not
    // change it. It is held by pointer so that it can be released when the suite ends.
    static void SetUpTestSuite() { calc_ = new Ptr<Solution>(testsupport::CalculatedSmallSolution()); }
    static void TearDownTestSuite()
    {
        delete calc_;
        calc_ = nullptr;
    }

    void SetUp() override
    {
        // The language has to be in the list, and the list handed over, before the texts are
        // registered, because that call takes no argument and works on what was set.
        langs.emplace_back("en");
        SetGridTextLanguages(&langs);
        RegisterGridTexts();
    }
    // The list is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { SetGridTextLanguages(nullptr); }

    LangText& Lang() { return langs.front(); }
    // Looking the container up creates it if it is not there, which lets a test enter texts before
    // any frame exists.
    TextContainer& Container() { return Lang().forms[kContainer]; }
    // What the language switch does to each frame.
    void Pass(TFrameSol& frame) { Lang().ApplyForm(frame.textComponents).CollectForm(frame.textComponents); }
    // LoadResult is part of the setup because it is the step that enters the templates in the
    // store.
    std::unique_ptr<TFrameSol> Loaded()
    {
        auto frame = std::make_unique<TFrameSol>(nullptr, *calc_, 1);
        frame->LoadResult();
        return frame;
    }

    static Ptr<Solution>* calc_;
    FakePageHost host;
    LangMulti langs;
};

Ptr<Solution>* SolTextsTest::calc_ = nullptr;

TEST_F(SolTextsTest, TheFirstResultStoresTheBuiltInTemplatesAsWindows1251Documents)
{
    ASSERT_TRUE(Lang().objTexts.empty());
    const auto frame = Loaded();
    const ReportInfo info;
    const ReportResStep step;
    const struct {
        const char* key;
        const KESL::IStorage& section;
    } texts[] = {{"ReportInfo", info}, {"ReportStep", step}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.key);
        const std::string& text = Lang().objTexts[t.key];
        EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"windows-1251\"?>")) << text.substr(0, 80);
        // Only the opening tag of the root is cut out, up to its first closing angle bracket.
        // Object and version attributes are ruled out there and nowhere else in the document.
        const std::size_t root = text.find("\n<kesl");
        ASSERT_NE(root, std::string::npos);
        const std::string rootTag = text.substr(root, text.find('>', root) - root);
        EXPECT_EQ(rootTag.find("object="), std::string::npos) << rootTag;
        EXPECT_EQ(rootTag.find("version="), std::string::npos) << rootTag;
        EXPECT_EQ(text, BuiltInDocument(t.section));
    }
    // A document reads back into a section of its class.
    ReportResStep blank;
    // A new section already holds the built-in texts, so they are cleared first. Otherwise the
    // comparison would succeed even if nothing had been read.
    blank.report.clear();
    blank.h_report.clear();
    EXPECT_TRUE(LoadObjectFromLangText(Lang().objTexts["ReportStep"], blank));
    EXPECT_EQ(blank.report, step.report);
    EXPECT_EQ(blank.h_report, step.h_report);
    // The frame's container is named after hint 24.
    EXPECT_EQ(Container().name, "Result");
    EXPECT_EQ(Container().name, GetHintText(24));
}

TEST_F(SolTextsTest, AnEditedStepTemplateShowsAtOnceAndForEveryStepSelectedLater)
{
    const auto frame = Loaded();
    const Ptr<PackResultElement> element = (*calc_)->GetElements().front();
    // Steps 0 and 1 are both selected below, so one step would not be enough.
    ASSERT_GE(element->GetStep(frame->stepStyle).size(), 2u);
    // A step is selected, as the box list does it.
    frame->repStep->SetStep(*calc_, element, 0, frame->stepStyle);
    frame->htmlSolSteps->LoadFromString(frame->repStep->Render());
    EXPECT_EQ(frame->htmlSolSteps->Text().find("Edited wording"), std::string::npos);

    ReportResStep edited;
    // The wording has no placeholder, so it renders the same for each step and can be compared as
    // it stands.
    edited.report = "Edited wording of a step";
    Lang().objTexts["ReportStep"] = BuiltInDocument(edited);
    // Passing the frame re-renders the step already on view, with no new selection. The apply
    // comes first, so the collect that follows writes the edited template back and the store keeps
    // it.
    Pass(*frame);
    EXPECT_EQ(frame->htmlSolSteps->Text(), "Edited wording of a step");
    frame->repStep->SetStep(*calc_, element, 1, frame->stepStyle);
    EXPECT_EQ(frame->repStep->Render(), "Edited wording of a step");
    // The other templates stay as built in, and the store holds the edit.
    EXPECT_EQ(frame->repStep->i_descr, ReportResStep().i_descr);
    EXPECT_EQ(Lang().objTexts["ReportStep"], BuiltInDocument(edited));
}

// The three texts fail in different ways: the first is not XML, the second is well-formed but has
// another root, and the third breaks off inside a tag. The result is the same for each: the view
// keeps its text, no alert is raised, and the store gets the built-in document.
TEST_F(SolTextsTest, AnInfoTextThatIsNoXmlChangesNothingAndIsWrittenAnew)
{
    const auto frame = Loaded();
    const std::string before = frame->htmlSolInfo->Text();
    ASSERT_FALSE(before.empty());
    for (const char* text : {"not a document at all", "<other><x/></other>", "<kesl><broken"}) {
        SCOPED_TRACE(text);
        Lang().objTexts["ReportInfo"] = text;
        Pass(*frame);
        EXPECT_TRUE(host.alerts.empty());
        EXPECT_EQ(frame->htmlSolInfo->Text(), before);
        EXPECT_EQ(Lang().objTexts["ReportInfo"], BuiltInDocument(ReportInfo()));
    }
}

TEST_F(SolTextsTest, PageKeysAndGridTitlesMissingAreAddedAndPresentOnesApplied)
{
    TextContainer& c = Container();
    // A key with an empty name still counts as present, so the page's caption becomes empty rather
    // than falling back to the built-in one.
    c["_PageSolSteps"].name = "";
    c["_PageSolRest"].name = "Left over";
    c["_PageSolRest"].desc = "What was not packed";
    c["_ResTabCol2"].name = "<b>Full</b>";
    c["_ResTabCol2"].desc = "Filled share";
    // This column gets a name but no description. Its title is replaced while the built-in comment
    // stays, as checked further down.
    c["_ResTabCol3"].name = "<b>Free</b>";
    c["_ResTabAllItems"].name = "<b>Every item</b>";
    c["_SolTabCol03"].name = "<b>from x</b>";
    c["_SolTabCol03"].desc = "Least x";

    const auto frame = std::make_unique<TFrameSol>(nullptr, *calc_, 1);
    // The store has no key for this page, so the caption set here must survive the loading and be
    // the one that is added.
    frame->pageSolTable->SetCaption(QStringLiteral("Placed boxes"));
    frame->pageSolTable->SetHint(QStringLiteral("Where each box stands"));
    frame->LoadResult();
    EXPECT_EQ(frame->pageSolTable->Caption(), QStringLiteral("Placed boxes"));
    EXPECT_EQ(frame->pageSolTable->Hint(), QStringLiteral("Where each box stands"));
    const TextElement* table = c.Find("_PageSolTable");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->name, "Placed boxes");
    EXPECT_EQ(table->desc, "Where each box stands");
    // The page's image number is stored along with its caption and hint.
    EXPECT_EQ(table->img, 75);
    EXPECT_EQ(frame->pageSolSteps->Caption(), QString());
    EXPECT_EQ(frame->pageRest->Caption(), QStringLiteral("Left over"));
    EXPECT_EQ(frame->pageRest->Hint(), QStringLiteral("What was not packed"));

    const TGrid& resume = frame->gridSolResume->Grid();
    EXPECT_EQ(resume.Text(2, 0), "<b>Full</b>");
    EXPECT_EQ(resume.Comment(2, 0), "Filled share");
    EXPECT_EQ(resume.CommentColour(2, 0), 0x008000u);
    EXPECT_EQ(resume.Text(3, 0), "<b>Free</b>");
    EXPECT_EQ(resume.Comment(3, 0), "Rest part of volume of vehicles or items in percent");
    EXPECT_EQ(resume.Text(0, 1), "<b>Every item</b>");
    const TGrid& result = frame->gridSolTable->Grid();
    EXPECT_EQ(result.Text(3, 0), "<b>from x</b>");
    EXPECT_EQ(result.Comment(3, 0), "Least x");

    // Titles the language lacked enter it as the grids show them; the
    // table's fixed columns have no key.
    EXPECT_EQ(c["_ResTabCol9"].name, "<img src=\"idx:165\"> <b>R-Meter</b>");
    EXPECT_EQ(c["_ResTabAllVehicles"].name, "<img src=\"idx:2\"/> <b>All Vehicles</b>");
    std::vector<std::string> tableKeys;
    for (const auto& [key, element] : c)
        if (key.starts_with("_SolTabCol")) tableKeys.push_back(key);
    // Columns 2 to 11 have keys, which makes ten. The number is written with two digits, so
    // sorting by key gives the order of the columns and the first and last can be checked by name.
    ASSERT_EQ(tableKeys.size(), 10u);
    EXPECT_EQ(tableKeys.front(), "_SolTabCol02");
    EXPECT_EQ(tableKeys.back(), "_SolTabCol11");
    EXPECT_EQ(c["_SolTabCol02"].name, "<b>Name</b>");
    EXPECT_EQ(c["_SolTabCol11"].name, "<img src=\"idx:90\"/> <b>num-z</b>");
}

TEST_F(SolTextsTest, FramesShareTheirContainerAndTheLastCollectedWritesTheObjectTexts)
{
    // Never showed a result: the summary still has its two columns.
    TFrameSol fresh(nullptr, Ptr<Solution>(), 1);
    fresh.pageSolTable->SetCaption(QStringLiteral("Fresh table"));
    Pass(fresh);
    std::vector<std::string> resumeKeys;
    for (const auto& [key, element] : Container())
        if (key.starts_with("_ResTabCol")) resumeKeys.push_back(key + "=" + element.name);
    // Titles come from the columns the grid has at that moment. Without a result there are two,
    // both blank, and they enter the store as blank names.
    EXPECT_EQ(resumeKeys, (std::vector<std::string>{"_ResTabCol0=", "_ResTabCol1="}));
    EXPECT_EQ(Container().name, "Result");

    TFrameSol second(nullptr, Ptr<Solution>(), 2);
    // The number goes into the object name only. Both frames use the container without a number,
    // which is how the caption of the first reaches the second.
    EXPECT_EQ(second.objectName(), QStringLiteral("FrameSol2"));
    Pass(second);
    EXPECT_EQ(second.pageSolTable->Caption(), QStringLiteral("Fresh table"));
    EXPECT_EQ(Container()["_PageSolTable"].name, "Fresh table");

    second.repStep->report = "Second frame's step";
    // Collecting without applying lets the frame overwrite the store. The second frame's changed
    // template goes in first, then the untouched one of the first frame replaces it: the last
    // collected wins.
    Lang().CollectForm(second.textComponents);
    EXPECT_EQ(Lang().objTexts["ReportStep"], BuiltInDocument(*second.repStep));
    Lang().CollectForm(fresh.textComponents);
    EXPECT_EQ(Lang().objTexts["ReportStep"], BuiltInDocument(*fresh.repStep));
    std::vector<std::string> containers;
    for (const auto& [key, container] : Lang().forms)
        if (key.starts_with("FrameSol")) containers.push_back(key);
    // The second frame must not have opened a container of its own.
    EXPECT_EQ(containers, std::vector<std::string>{kContainer});
}

TEST_F(SolTextsTest, TheCharacterSetIsRecordedOnTheListedControls)
{
    // Assigning a new language drops the texts registered in SetUp. The character set is therefore
    // entered in the language and its sections first, and the registration is run again after
    // that.
    langs.front() = LangText("ru");
    Lang().charset = LangText::CharsetOf("ru");
    for (TextSection* section : {&Lang().forms, &Lang().tables, &Lang().others, &Lang().rep_hints})
        section->charset = Lang().charset;
    RegisterGridTexts();
    Container()["_PageSolResume"].name = "Resume";
    TFrameSol frame(nullptr, Ptr<Solution>(), 1);
    Pass(frame);
    // The list type is spelled out because the controls are pointers to different classes, from
    // which no common type would be deduced.
    for (QObject* control : std::initializer_list<QObject*>{frame.htmlSolInfo, frame.htmlSolSteps, frame.treeSolBoxList,
                                                            frame.gridRestItm, frame.gridRestVeh, frame.gridSolTable,
                                                            frame.gridSolResume})
        EXPECT_EQ(FontCharset(control), 204) << control->objectName().toStdString();
    EXPECT_EQ(Container().charset, 204);
}

// An existing element is left whole, not merged: its image stays 0 although 7 was offered. The
// caption variant sets the name alone and leaves the description empty.
TEST(SolTextsElements, AddedOnlyWhereTheKeyIsMissing)
{
    TextContainer c;
    c["kept"].name = "old";
    AddMissingElement(c, "kept", "new", "hint", 7);
    AddMissingElement(c, "added", "name", "hint", 7);
    AddMissingCaption(c, "kept", "newer");
    AddMissingCaption(c, "caption", "text");
    EXPECT_EQ(c["kept"].name, "old");
    EXPECT_EQ(c["kept"].img, 0);
    EXPECT_EQ((std::vector<std::string>{c["added"].name, c["added"].desc, std::to_string(c["added"].img)}),
              (std::vector<std::string>{"name", "hint", "7"}));
    EXPECT_EQ(c["caption"].name, "text");
    EXPECT_EQ(c["caption"].desc, "");
}

}  // namespace
