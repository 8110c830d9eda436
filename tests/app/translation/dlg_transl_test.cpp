/*
 * Drives the language editor through its real widgets and checks what reaches the language store
 * behind it. The fixture holds a store with two languages, answers message boxes from a script and
 * finds tree nodes by their keys; its tests fill the store, open the editor, act on it and look at
 * the store again, often by comparing text dumps. Where no change is expected, the first dump has
 * to come after the editor is constructed, because the constructor adds the editor's own texts to
 * the store. Two tests cover just the conversion between stored text and memo text, and the last
 * one loads languages from a scratch copy of the program's files.
 */
#include "app/translation/dlg_transl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/lang/lang.h"
#include "app/platform/html_tree.h"
#include "support/scratch_dir.h"
#include "support/scripted_modal.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchDir;

// Everything the store holds, empty entries included, so that a created
// entry or a changed byte shows.
std::string Dump(const LangMulti& langs)
{
    std::ostringstream out;
    for (const LangText& lang : langs) {
        out << "lang " << lang.code << "\n";
        // Pointers to the sections avoid copying them, and reading through the const store means
        // that the dump itself cannot create an entry the way operator[] does.
        const std::pair<const char*, const TextSection*> sections[] = {
            {"forms", &lang.forms}, {"tables", &lang.tables}, {"others", &lang.others}, {"rep_hints", &lang.rep_hints}};
        for (const auto& [name, section] : sections)
            for (const auto& [key, container] : *section) {
                // The container's line is written before its elements, so a container without
                // elements still shows up. The character set is not part of the dump, nor is the
                // store's modified flag, which tests check separately.
                out << " " << name << "/" << key << " [" << container.name << "|" << container.header << "|"
                    << container.footer << "]\n";
                for (const auto& [elementKey, e] : container)
                    out << "  " << elementKey << " " << e.check << " " << e.img << " [" << e.name << "|" << e.desc
                        << "|" << e.amin << "|" << e.amax << "|" << e.help << "]\n";
            }
    }
    return out.str();
}

// The description is empty and the check mark is set after construction, so a test can state just
// the two values that matter for the tree.
TextElement Element(const std::string& name, bool check = false)
{
    TextElement element(name, "", 0);
    element.check = check;
    return element;
}

// Store, scripted message boxes and editor for one test. The members are public because the
// table-driven test below reaches them through a DlgTranslTest reference inside lambdas, which
// protected members would not allow.
class DlgTranslTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // En() and Ru() go by position, so this order matters: index 0 is what the editor first
        // shows on the left, index 1 what it shows on the right.
        langs.emplace_back("en");
        langs.emplace_back("ru");
    }
    LangText& En() { return langs[0]; }
    LangText& Ru() { return langs[1]; }

    // Fill the store before calling this, as the tree is built from it in FormShow. Calling it
    // again replaces the editor; the new one is constructed before the old one is destroyed.
    void Open()
    {
        editor = std::make_unique<TDlgTransl>(langs, nullptr);
        editor->FormShow();
        editor->show();
    }
    // The node at the path of keys from a section down.
    THtmlTreeNode* Node(std::initializer_list<std::string> path)
    {
        // A null node stands for the level above the sections, so the first key is looked up among
        // the top-level items and each later one among the children of the item just found.
        QTreeWidgetItem* node = nullptr;
        for (const std::string& key : path) {
            QTreeWidgetItem* found = nullptr;
            const int count = node ? node->childCount() : editor->treeLang->topLevelItemCount();
            for (int i = 0; i < count && !found; ++i) {
                QTreeWidgetItem* child = node ? node->child(i) : editor->treeLang->topLevelItem(i);
                if (TDlgTransl::NodeKey(child) == key) found = child;
            }
            // A missing key gives null instead of a failure, so callers that need the node have to
            // check for it, as Select does.
            if (!found) return nullptr;
            node = found;
        }
        return dynamic_cast<THtmlTreeNode*>(node);
    }
    // Keeps the order in which the tree shows the children, which is what the ordering test
    // compares.
    std::vector<std::string> ChildKeys(QTreeWidgetItem* node)
    {
        std::vector<std::string> keys;
        for (int i = 0; i < node->childCount(); ++i) keys.push_back(TDlgTransl::NodeKey(node->child(i)));
        return keys;
    }
    void Select(std::initializer_list<std::string> path)
    {
        THtmlTreeNode* node = Node(path);
        // A failed assertion leaves only this helper, not the calling test, which then goes on
        // with the previous selection.
        ASSERT_NE(node, nullptr);
        editor->treeLang->SelectNode(node);
    }

    // The editor works on this very store, not on a copy. Members are destroyed in reverse order,
    // so the editor declared last goes first, while the store and the scripted message boxes still
    // exist.
    LangMulti langs;
    ScriptedModal modal;
    std::unique_ptr<TDlgTransl> editor;
};

TEST_F(DlgTranslTest, TreeListsTheRightKeysFirstAndChecksFromBothLanguages)
{
    // ru on the right: its keys first, then those only en has.
    for (const char* key : {"B", "D"}) Ru().others[key];
    // Indexing alone creates an empty container. With B and D on the right and A, B and C on the
    // left, D, A and C each exist on one side only and B on both.
    for (const char* key : {"A", "B", "C"}) En().others[key];
    Ru().others["B"]["y"] = Element("", true);
    Ru().others["B"]["w"] = Element("", true);
    En().others["B"]["w"] = Element("", true);
    En().others["B"]["x"] = Element("", true);
    En().others["B"]["y"] = Element("", true);
    Ru().others["Empty"];
    En().others["Empty"];
    // Open() is not used here because the dump must fall between the constructor, which adds texts
    // to the store, and FormShow, which must add nothing.
    editor = std::make_unique<TDlgTransl>(langs, nullptr);
    const std::string before = Dump(langs);
    editor->FormShow();
    editor->show();
    EXPECT_EQ(Dump(langs), before) << "building the tree creates no entry";

    THtmlTreeNode* others = Node({"others"});
    ASSERT_NE(others, nullptr);
    // The right side gives B, D and Empty in key order, then A and C follow from the left; B and
    // Empty are not listed twice.
    EXPECT_EQ(ChildKeys(others), (std::vector<std::string>{"B", "D", "Empty", "A", "C"}));
    // The right side has w and y, which come first although y was inserted before w; x exists only
    // on the left and so goes last, not between them.
    EXPECT_EQ(ChildKeys(Node({"others", "B"})), (std::vector<std::string>{"w", "y", "x"}));
    EXPECT_TRUE(Node({"others", "B", "w"})->SwitchOn()) << "checked in both";
    EXPECT_TRUE(Node({"others", "B", "y"})->SwitchOn()) << "checked in both";
    EXPECT_FALSE(Node({"others", "B", "x"})->SwitchOn()) << "only the left has it";
    EXPECT_TRUE(Node({"others", "Empty"})->SwitchOn()) << "empty in both counts as checked";
    // D has no elements and would count as checked like Empty, but being absent from the left
    // language is enough to leave it unchecked.
    EXPECT_FALSE(Node({"others", "D"})->SwitchOn()) << "only the right has it";
    EXPECT_FALSE(Node({"others", "A"})->SwitchOn()) << "only the left has it";
    EXPECT_EQ(editor->comboLangL->currentText(), "en");
    EXPECT_EQ(editor->comboLangR->currentText(), "ru");
    EXPECT_FALSE(editor->pnlLangL->isVisibleTo(editor.get())) << "panels start hidden";

    // Selecting a container only the left has creates it, empty, on the right.
    En().others["C"].header = "left header";
    // Building the tree left C absent on the right; selecting it is what creates the entry. The
    // header put on the left just before must not be copied along with it.
    Select({"others", "C"});
    ASSERT_NE(Ru().others.Find("C"), nullptr);
    EXPECT_TRUE(Ru().others.Find("C")->empty());
    EXPECT_EQ(Ru().others.Find("C")->header, "");
    EXPECT_EQ(En().others.Find("C")->header, "left header");
    EXPECT_EQ(editor->memoLangDescL->toPlainText(), "left header");
    EXPECT_TRUE(editor->pnlLangR->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->editLangNameL->isVisibleTo(editor.get())) << "a container has no name edit";
    EXPECT_TRUE(modal.messages.empty());
}

TEST_F(DlgTranslTest, OneLanguageShowsOnBothSidesAndBuildingCreatesNothing)
{
    // Only en is left, so Ru() must not be called in this test.
    langs.pop_back();
    En().tables["alg"]["Name"] = Element("Name");
    // Two dumps separate two effects: this one against the next shows that the constructor adds
    // texts, and the next against the one after FormShow shows that building the tree adds none.
    const std::string before = Dump(langs);
    editor = std::make_unique<TDlgTransl>(langs, nullptr);
    const std::string constructed = Dump(langs);
    editor->FormShow();
    EXPECT_EQ(Dump(langs), constructed);
    EXPECT_NE(constructed, before) << "the editor's own texts entered the language";
    EXPECT_EQ(editor->comboLangL->currentText(), "en");
    EXPECT_EQ(editor->comboLangR->currentText(), "en");
    Select({"tables", "alg", "Name"});
    EXPECT_EQ(editor->editLangNameL->text(), "Name");
    EXPECT_EQ(editor->editLangNameR->text(), "Name");
}

TEST_F(DlgTranslTest, BrowsingKeepsEveryStoredByte)
{
    // Longer than the 32767 characters a QLineEdit accepts by default, so a name edit left at that
    // limit would cut the text and the size check at the end would fail.
    const std::string longName(40000, 'n');
    struct Case {
        const char* key;
        TextElement element;
        int descLines;
    };
    // The last number is the count of lines the description memo must show, one more than its line
    // feeds. "d\r\ne" gives 2, "c\rd" gives 1 because a lone carriage return does not split, and
    // "two lines\n" gives 2 because the final line feed opens an empty last line.
    std::vector<Case> cases = {
        {"crlf", TextElement("one\r\ntwo", "d\r\ne", 0), 2},
        {"cr", TextElement("a\rb", "c\rd", 0), 1},
        {"lf", TextElement("x", "two lines\n", 0), 2},
        {"quote", TextElement("\"quoted", "\"first\n\"second", 0), 2},
        {"long", TextElement(longName, longName, 0), 1},
    };
    // Puts carriage returns and a quote into the help and the two limit fields as well, so that a
    // change in any of these fields would also show in the dump.
    cases[0].element.help = "h\r\n";
    cases[1].element.amin = "min\r";
    cases[3].element.amax = "\"";
    for (const Case& c : cases) {
        En().forms["Texts"][c.key] = c.element;
        Ru().forms["Texts"][c.key] = c.element;
    }
    En().forms["Texts"].header = "head\r\nline";
    Ru().forms["Texts"].footer = "\r";
    Open();
    const std::string before = Dump(langs);
    // Cleared after opening so that the check at the end concerns browsing alone: selecting nodes
    // sets the flag even though no stored byte changes.
    langs.modified = false;
    Select({"forms", "Texts"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Select({"forms", "Texts", c.key});
        EXPECT_EQ(editor->memoLangDescL->blockCount(), c.descLines);
        // Compared after each selection, so a text altered while its fields are filled is reported
        // under the key that caused it.
        EXPECT_EQ(Dump(langs), before);
    }
    EXPECT_EQ(editor->editLangNameL->text().size(), 40000);
    EXPECT_TRUE(langs.modified);
    EXPECT_EQ(Dump(langs), before);
}

// Round trip through a real memo: stored text is converted for display, and the document's raw
// text is converted back. Carriage returns, a trailing line feed and quotes must all come out as
// they went in.
TEST(MemoText, LinesSplitAndJoinAtLineFeedsOnly)
{
    for (const std::string stored : {"", "a\nb", "a\n", "\n", "a\r\nb\r", "\"q\"\n\"r\""}) {
        SCOPED_TRACE(stored);
        QPlainTextEdit memo;
        memo.setPlainText(MemoShownText(stored));
        EXPECT_EQ(MemoStoredText(memo.document()->toRawText()), stored);
    }
}

TEST(MemoText, ShiftEnterIsStoredAsALineBreakAndShownAgainAsTwoLines)
{
    QPlainTextEdit memo;
    memo.show();
    QTest::keyClicks(&memo, QStringLiteral("ab"));
    // Shift+Enter puts a line separator inside the current block instead of starting a new one.
    // The raw text therefore has two kinds of break here, and both must be stored as a line feed.
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&memo, QStringLiteral("cd"));
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, QStringLiteral("e"));
    const std::string stored = MemoStoredText(memo.document()->toRawText());
    EXPECT_EQ(stored, "ab\ncd\ne");
    QPlainTextEdit again;
    again.setPlainText(MemoShownText(stored));
    // The first memo held two blocks, "ab" with "cd" and then "e". After storing, the difference
    // between the breaks is gone and the same text fills three.
    EXPECT_EQ(again.blockCount(), 3);
    EXPECT_EQ(again.document()->findBlockByNumber(1).text(), QStringLiteral("cd"));
}

TEST_F(DlgTranslTest, TreeCheckBoxesAskAndSetEveryLanguage)
{
    // The button is unchecked and exists in en only, so its whole container is absent from ru. The
    // label is checked in both languages, to show that filling a ticked check box does not ask
    // anything.
    En().forms["Form"]["btn"] = Element("Button");
    for (LangText* lang : {&En(), &Ru()}) lang->forms["Other"]["lbl"] = Element("Label", true);
    Open();
    Select({"forms", "Other", "lbl"});
    EXPECT_TRUE(editor->chkLangR->isChecked());
    EXPECT_TRUE(modal.messages.empty()) << "building and filling ask nothing";

    // An element answered Yes: checked everywhere, created where missing.
    ASSERT_EQ(Ru().forms.Find("Form"), nullptr);
    // The answer has to be queued before the click, because the question is asked and answered
    // while ClickSwitch runs.
    modal.messageAnswers.push_back(TMsgAnswer::Yes);
    editor->treeLang->ClickSwitch(Node({"forms", "Form", "btn"}));
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].caption, "Are you sure?");
    EXPECT_EQ(modal.messages[0].text, "Do you want check/unckeck all subelements for all languages?");
    EXPECT_EQ(modal.messages[0].buttons, TMsgButtons::YesNo);
    EXPECT_EQ(modal.messages[0].icon, TMsgIcon::Question);
    EXPECT_TRUE(En().forms["Form"]["btn"].check);
    ASSERT_NE(Ru().forms.Find("Form"), nullptr);
    ASSERT_NE(Ru().forms.Find("Form")->Find("btn"), nullptr);
    EXPECT_TRUE(Ru().forms.Find("Form")->Find("btn")->check);
    EXPECT_TRUE(Node({"forms", "Form", "btn"})->SwitchOn());

    // A section answered No: the box turns back, the store stays, modified is set.
    const std::string before = Dump(langs);
    langs.modified = false;
    THtmlTreeNode* section = Node({"forms"});
    // The state is read, not assumed: the section also contains the editor's own texts, added by
    // the constructor, and they count towards it too.
    const bool was = section->SwitchOn();
    modal.messageAnswers.push_back(TMsgAnswer::No);
    editor->treeLang->ClickSwitch(section);
    EXPECT_EQ(modal.messages.size(), 2u);
    EXPECT_EQ(section->SwitchOn(), was);
    EXPECT_EQ(Dump(langs), before);
    EXPECT_TRUE(langs.modified);

    // A section answered Yes: every element of it in every language.
    modal.messageAnswers.push_back(TMsgAnswer::Yes);
    // This click has to turn the box on for the checks below to hold, so it relies on the refused
    // click before it having put the box back.
    editor->treeLang->ClickSwitch(section);
    for (LangText* lang : {&En(), &Ru()})
        for (const auto& [key, container] : lang->forms) EXPECT_TRUE(IsContainerChecked(container)) << key;
    EXPECT_TRUE(section->SwitchOn());

    // The panel's check box refreshes the path without a question.
    Select({"forms", "Form", "btn"});
    EXPECT_TRUE(editor->chkLangL->isChecked() && editor->chkLangR->isChecked());
    // Unticks en alone while ru stays checked. A node shows as checked only if both languages are,
    // so the element turns off, and its container and section with it.
    editor->chkLangL->setChecked(false);
    EXPECT_FALSE(En().forms["Form"]["btn"].check);
    EXPECT_FALSE(Node({"forms", "Form", "btn"})->SwitchOn());
    EXPECT_FALSE(Node({"forms", "Form"})->SwitchOn());
    EXPECT_FALSE(section->SwitchOn());
    // Three questions in total, all from the tree clicks; the panel's check box added none.
    EXPECT_EQ(modal.messages.size(), 3u);
}

TEST_F(DlgTranslTest, EditsWriteTheirFieldOfTheirSideOnly)
{
    En().forms["Form"]["btn"] = TextElement("left", "left desc", 0);
    Ru().forms["Form"]["btn"] = TextElement("right", "right desc", 0);
    En().forms["Form"].header = "left header";
    // One editing scenario: act works on a freshly opened editor and expect then looks at the
    // store. Both receive the fixture as a parameter, so the table captures nothing.
    struct Case {
        const char* what;
        std::function<void(DlgTranslTest&)> act;
        std::function<void(DlgTranslTest&)> expect;
    };
    const std::vector<Case> cases = {
        {"typing into the left name",
         [](DlgTranslTest& t) {
             t.Select({"forms", "Form", "btn"});
             t.editor->editLangNameL->selectAll();
             QTest::keyClicks(t.editor->editLangNameL, "typed");
         },
         [](DlgTranslTest& t) {
             EXPECT_EQ(t.En().forms["Form"]["btn"].name, "typed");
             EXPECT_EQ(t.Ru().forms["Form"]["btn"].name, "right");
         }},
        {"a container's memos and edits",
         [](DlgTranslTest& t) {
             t.Select({"forms", "Form"});
             t.editor->memoLangDescL->setPlainText("new header");
             t.editor->memoLangHelpR->setPlainText("new footer");
             // These edits are of no use to a container, but setting their text still raises a
             // change. The checks below make sure that "nothing" lands neither in the container
             // nor in the element under it.
             for (QLineEdit* edit : {t.editor->editLangNameL, t.editor->editLangAMinL, t.editor->editLangAMaxR})
                 edit->setText("nothing");
         },
         [](DlgTranslTest& t) {
             EXPECT_EQ(t.En().forms["Form"].header, "new header");
             EXPECT_EQ(t.Ru().forms["Form"].footer, "new footer");
             EXPECT_EQ(t.En().forms["Form"]["btn"].name, "left");
             EXPECT_EQ(t.En().forms["Form"]["btn"].amin, "");
             EXPECT_EQ(t.Ru().forms["Form"]["btn"].amax, "");
         }},
        {"the same language on both sides",
         [](DlgTranslTest& t) {
             t.Select({"forms", "Form", "btn"});
             // Index 1 is ru, so both sides now edit the same element. Writing "first" on the left
             // stores it but leaves "right" showing on the other side; typing "!" there then
             // stores that side's whole text, so "right!" replaces "first".
             t.editor->comboLangL->setCurrentIndex(1);
             t.editor->comboLangChange(t.editor->comboLangL);
             t.editor->editLangNameL->setText("first");
             EXPECT_EQ(t.editor->editLangNameR->text(), "right") << "the other side is not filled again";
             t.editor->editLangNameR->end(false);
             QTest::keyClicks(t.editor->editLangNameR, "!");
         },
         [](DlgTranslTest& t) { EXPECT_EQ(t.Ru().forms["Form"]["btn"].name, "right!"); }},
        {"a two-line memo",
         [](DlgTranslTest& t) {
             t.Select({"forms", "Form", "btn"});
             t.editor->memoLangDescL->clear();
             QTest::keyClicks(t.editor->memoLangDescL, "a");
             QTest::keyClick(t.editor->memoLangDescL, Qt::Key_Return);
             QTest::keyClicks(t.editor->memoLangDescL, "b");
         },
         [](DlgTranslTest& t) { EXPECT_EQ(t.En().forms["Form"]["btn"].desc, "a\nb"); }},
    };
    // Copied before any editor exists, so each scenario starts without the texts the constructor
    // adds and without the edits of the scenario before it.
    const LangMulti initial = langs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        langs = initial;
        Open();
        c.act(*this);
        c.expect(*this);
        EXPECT_TRUE(langs.modified);
        langs.modified = false;
    }

    // With a section node, no node or another sender only modified changes.
    langs = initial;
    Open();
    // Nothing is selected yet, so the memo now holds text that belongs to no entry; a call that
    // wrote it somewhere would show in the dump.
    editor->memoLangDescL->setPlainText("stale");
    const std::string before = Dump(langs);
    // The order matters: the first case needs an editor in which no node has been selected, and
    // the later ones select nodes.
    const std::vector<std::pair<const char*, std::function<void()>>> quiet = {
        {"no node", [&] { editor->editLangChange(editor->memoLangDescL); }},
        {"section node",
         [&] {
             Select({"forms"});
             editor->editLangChange(editor->memoLangDescL);
         }},
        {"another sender",
         [&] {
             Select({"forms", "Form", "btn"});
             // Selecting an element can set the flag by itself, so it is cleared again to tie the
             // check to the call with the button as sender.
             langs.modified = false;
             editor->editLangChange(editor->butOK);
         }},
    };
    for (const auto& [what, act] : quiet) {
        SCOPED_TRACE(what);
        langs.modified = false;
        act();
        EXPECT_TRUE(langs.modified);
        EXPECT_EQ(Dump(langs), before);
    }
}

TEST_F(DlgTranslTest, GenerateHelpBuildsEveryLanguageIntoTheFolderAsTyped)
{
    // A named form in each language gives the help something to write; the page checked at the end
    // is named after this key.
    En().forms["frmMain"].name = "Main";
    Ru().forms["frmMain"].name = "Main";
    Open();
    EXPECT_EQ(editor->editGeneratePath->text().toStdString(), LangMulti::UserHelpFolder());
    ScratchDir dir("dlg-transl-help");
    const std::string out = dir.File("typed");
    // Without shipped templates a language is built where its folder is.
    for (const char* code : {"en", "ru"}) fs::create_directories(out + "/" + code);
    editor->editGeneratePath->setText(QString::fromStdString(out));
    QTest::mouseClick(editor->butGenerateHelp, Qt::LeftButton);
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(fs::exists(out + "/" + code + "/context/forms/frmMain.htm"));
    }
}

TEST_F(DlgTranslTest, GenerateHelpWritesAFolderNamedWithCyrillicLetters)
{
    En().forms["frmMain"].name = "Main";
    Ru().forms["frmMain"].name = "Main";
    ScratchDir dir("dlg-transl-cyrillic");
    // A home folder with Cyrillic letters shows as it is named.
    const std::string home = dir.File("Пользователь");
    fs::create_directories(home);
    // The variable applies to the whole process, so it is changed only around Open, during which
    // the path edit gets its default folder, and put back before the checks.
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home));
    Open();
    qputenv("XDG_DATA_HOME", before);
    EXPECT_EQ(editor->editGeneratePath->text(), QString::fromStdString(home) + QStringLiteral("/quadrova-solo/help"));
    EXPECT_TRUE(editor->editGeneratePath->text().contains(QStringLiteral("Пользователь")));

    const std::string out = dir.File("Справка");
    for (const char* code : {"en", "ru"}) fs::create_directories(out + "/" + code);
    editor->editGeneratePath->setText(QString::fromStdString(out));
    QTest::mouseClick(editor->butGenerateHelp, Qt::LeftButton);
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(fs::exists(out + "/" + code + "/context/forms/frmMain.htm"));
    }
    // Nothing went under another name beside it.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"Пользователь", "Справка"}));
}

TEST(DlgTranslFile, ShippedLanguagesGiveTheEditorItsTextsAndKeepItOutOfTheHelp)
{
    ScratchDir dir("dlg-transl-lang");
    const fs::path lang = fs::path(dir.Path()) / "lang";
    // Works on a copy so that the program's own language files stay untouched when the English
    // text is replaced below.
    fs::copy(fs::path(QUADROVA_PROGRAM_DIR) / "lang", lang, fs::copy_options::recursive);
    // Replaces the English text with a small one whose strings the checks can rely on. The stream
    // is a temporary, so the file is closed at the end of this statement, before the languages are
    // loaded.
    std::ofstream(lang / "en" / "text.xml", std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
           "<q6d_text lang=\"English\"><forms><section id=\"DlgTrans\"><name>Editor</name>"
           "<element id=\"butGenerateHelp\" check=\"false\" img=\"0\"><name>Build the help</name></element>"
           "</section><section id=\"frmMain\"><name>Main window</name></section></forms>"
           "<tables/><others/><rep_hints/></q6d_text>\n";
    LangMulti langs;
    langs.LoadLanguages(lang.string());
    ASSERT_NE(langs.FindLanguage("en"), nullptr);
    // Set before the editor is constructed, because the editor takes its texts from the current
    // language; the button caption checked below comes from the file just written.
    langs.current = static_cast<std::int32_t>(langs.FindLanguage("en") - langs.data());
    TDlgTransl editor(langs, nullptr);
    EXPECT_EQ(editor.butGenerateHelp->text(), "Build the help");
    LangText& en = *langs.FindLanguage("en");
    ASSERT_NE(en.forms.Find("DlgTrans"), nullptr);
    // The file names this container "Editor"; constructing the editor changed that to "-", and the
    // help file list then has no entry for it.
    EXPECT_EQ(en.forms.Find("DlgTrans")->name, "-");
    EXPECT_EQ(en.GetHelpFiles().find("DlgTrans"), std::string::npos);

    // Either hook names the container "-"; applying also records the
    // character set on the panels' controls, not on the tree.
    for (const bool apply : {false, true}) {
        // A new container for each pass, so the second hook also starts from "Editor" and cannot
        // pass on the name left by the first.
        TextContainer container;
        container.name = "Editor";
        container.charset = kCyrillicCharset;
        if (apply) {
            editor.ApplyTexts(container);
        } else {
            editor.CollectTexts(container);
        }
        EXPECT_EQ(container.name, "-");
    }
    EXPECT_EQ(FontCharset(editor.memoLangDescR), kCyrillicCharset);
    EXPECT_EQ(FontCharset(editor.butOK), kCyrillicCharset);
    EXPECT_NE(FontCharset(editor.treeLang), kCyrillicCharset);

    ScratchDir help("dlg-transl-out");
    // Help is built on top of a copy of the shipped English help folder, which leaves the original
    // unchanged.
    fs::copy(fs::path(QUADROVA_PROGRAM_DIR) / "help" / "en", help.File("en"), fs::copy_options::recursive);
    ScriptedModal modal;
    editor.FormShow();
    editor.editGeneratePath->setText(QString::fromStdString(help.Path()));
    editor.butGenerateHelpClick();
    for (const char* file : {"en/Content.hhc", "en/Quadrova.hhp"}) {
        SCOPED_TRACE(file);
        std::ifstream in(help.File(file));
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Finding the main window proves that the file was read and the forms were listed; without
        // it, the missing DlgTrans would also be true of an empty file.
        EXPECT_NE(text.find("forms/frmMain.htm"), std::string::npos) << "the other forms are listed";
        EXPECT_EQ(text.find("DlgTrans"), std::string::npos);
    }

    // A picture of the editor on an element, for a reviewer.
    editor.resize(731, 466);
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* forms = editor.treeLang->topLevelItem(0);
    // The editor's own container is looked up by key, since other forms share the section and its
    // position is not fixed.
    for (int i = 0; i < forms->childCount(); ++i)
        if (TDlgTransl::NodeKey(forms->child(i)) == "DlgTrans") first = forms->child(i);
    // Stops here if the container or its elements are missing, because the selection below uses
    // the first child without a check.
    ASSERT_TRUE(first && first->childCount() > 0);
    editor.show();
    editor.treeLang->SelectNode(dynamic_cast<THtmlTreeNode*>(first->child(0)));
    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/dlg_transl.png");
    EXPECT_TRUE(editor.grab().save(picture));
    std::cout << "editor picture: " << picture.toStdString() << "\n";
}

}  // namespace
