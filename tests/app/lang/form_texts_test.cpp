/*
 * Checks how texts travel between a language's store and the components of a form. Applying writes
 * stored texts to the components and fills empty stored ones from them; collecting writes what the
 * components show into the store. FakeForm and FakeComponent log visits, hook calls and setter
 * calls, so the tests can pin the order of a walk and notice a needless write. Collecting learns
 * whatever is shown at that moment, which is why several tests apply one language before they
 * collect or switch to another.
 */
#include "app/lang/form_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// "Имя", "Ваше имя", "Введите" in windows-1251.
const std::string kRuName = "\xC8\xEC\xFF";
// Each byte is one windows-1251 character; the tests compare these strings byte for byte, so the
// stored texts must pass through unconverted.
const std::string kRuHint = "\xC2\xE0\xF8\xE5 \xE8\xEC\xFF";
const std::string kRuType = "\xC2\xE2\xE5\xE4\xE8\xF2\xE5";

// Gives each fake the role that goes with its kind: menu items have one of their own, timers,
// image lists, dialogs and actions are Neither, and other kinds count as controls.
TextRole RoleOf(TextKind kind)
{
    switch (kind) {
    case TextKind::MenuItem: return TextRole::MenuItem;
    case TextKind::Timer:
    case TextKind::ImageList:
    case TextKind::Dialog:
    case TextKind::CustomAction:
    case TextKind::Action:
    case TextKind::HintAction: return TextRole::Neither;
    default: return TextRole::Control;
    }
}

// A component whose texts are plain fields; what it shows at construction is
// what it was registered with.
class FakeComponent : public TextComponent {
public:
    // The shown texts are copied from the parameters before the registered ones are moved from
    // them. That holds because caption and hint are declared above registeredCaption and
    // registeredHint; members are initialised in declaration order, whatever the order written
    // here.
    FakeComponent(std::string name, TextKind kind, std::string caption = "", std::string hint = "")
        : name(std::move(name)), kind(kind), role(RoleOf(kind)), caption(caption), hint(hint),
          registeredCaption(std::move(caption)), registeredHint(std::move(hint))
    {
    }

    std::string Name() const override { return name; }
    TextKind Kind() const override { return kind; }
    TextRole Role() const override { return role; }
    bool HasAction() const override { return linked; }
    std::string Caption() const override { return caption; }
    void SetCaption(const std::string& text) override
    {
        // Logged even when the text is the same as before, so an empty log proves that no setter
        // ran, which comparing captions could not show.
        caption = text;
        sets.push_back("caption " + text);
    }
    std::string Hint() const override { return hint; }
    void SetHint(const std::string& text) override
    {
        hint = text;
        sets.push_back("hint " + text);
    }
    std::string MainText() const override { return mainText; }
    void SetMainText(const std::string& text) override
    {
        mainText = text;
        sets.push_back("main " + text);
    }
    // Not logged in sets, so expectations on that log list text changes alone; tests read the
    // charset field instead.
    void SetFontCharset(std::uint8_t value) override { charset = value; }
    std::int32_t ImageIndex() const override { return image; }
    std::string RegisteredCaption() const override { return registeredCaption; }
    std::string RegisteredHint() const override { return registeredHint; }
    std::string RegisteredMainText() const override { return registeredMainText; }

    // Registered with this main text.
    FakeComponent& WithMainText(std::string text)
    {
        // Fills both the shown and the registered text without going through the setter, so the
        // log stays empty.
        mainText = text;
        registeredMainText = std::move(text);
        return *this;
    }

    std::string name;
    TextKind kind;
    TextRole role;
    // When true, HasAction reports that an action is attached; the rules table below shows which
    // kinds are then left alone.
    bool linked = false;
    std::string caption;
    std::string hint;
    std::string mainText;
    std::uint8_t charset = 0;
    // The picture index an action reports when it is collected; -1 is stored as it is.
    std::int32_t image = -1;
    // What the component falls back to when a language has no text for it. The setters leave these
    // three alone, so they survive language switches.
    std::string registeredCaption;
    std::string registeredHint;
    std::string registeredMainText;
    std::vector<std::string> sets;
};

// A form, frame or page; with hooks when hooked, which log where in the walk
// they ran.
class FakeForm : public TextOwner, public TextHooks {
public:
    explicit FakeForm(std::string name, bool hooked = false) : name_(std::move(name)), hooked_(hooked) {}

    FakeComponent& Add(std::string name, TextKind kind, std::string caption = "", std::string hint = "")
    {
        // Held by pointer, so the references handed out here stay valid when the vector grows;
        // tests keep several of them while adding more components.
        components_.push_back(std::make_unique<FakeComponent>(std::move(name), kind, caption, hint));
        return *components_.back();
    }
    // Reaches a component without logging a visit, unlike Component(). The index is not checked.
    FakeComponent& At(std::size_t index) { return *components_[index]; }

    std::string Name() const override { return name_; }
    std::size_t ComponentCount() const override { return components_.size(); }
    TextComponent& Component(std::size_t index) override
    {
        // Repeated reads of one component in a row are logged once: calls for 2, 2, 1 leave 2, 1.
        // On a form with a single component two passes would merge as well, so the order test uses
        // three.
        const std::string visit = std::to_string(index);
        if (events.empty() || events.back() != visit) events.push_back(visit);
        return *components_[index];
    }
    // The form is its own hook object; null tells the walk that there are no hooks to run.
    TextHooks* Hooks() override { return hooked_ ? this : nullptr; }

    void CollectTexts(TextContainer& container) override
    {
        // The charset is noted at the time of the call, which shows whether the container already
        // had it when the hook ran.
        events.push_back("collect hook");
        hookCharsets.push_back(container.charset);
        if (onCollect) onCollect(container);
    }
    void ApplyTexts(TextContainer& container) override
    {
        events.push_back("apply hook");
        hookCharsets.push_back(container.charset);
    }

    std::vector<std::string> events;
    std::vector<std::uint8_t> hookCharsets;
    // Lets a test do work inside the collect hook, such as walking a nested page into the same
    // container.
    std::function<void(TextContainer&)> onCollect;

private:
    std::string name_;
    bool hooked_;
    std::vector<std::unique_ptr<FakeComponent>> components_;
};

// Copies the fields into a tuple, so a result taken before a walk is a snapshot that later changes
// to the element do not reach, and one comparison covers all eight.
auto Fields(const TextElement& e)
{
    return std::make_tuple(e.charset, e.check, e.img, e.name, e.desc, e.amin, e.amax, e.help);
}

TextElement Element(std::string name, std::string desc, std::int32_t img = 0)
{
    return TextElement(std::move(name), std::move(desc), img);
}

// Counts exact matches in the log, so a hook that ran twice is told from one that ran once.
int Count(const std::vector<std::string>& events, const std::string& event)
{
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

}  // namespace

TEST(FormTextTable, HoldsTheTwentySixPlacesInOrder)
{
    using K = TextKind;
    using F = TextFamily;
    // One row for each place, in table order: the kind, the family that decides which fields move,
    // and the icon number given to an element that has no picture yet.
    const std::tuple<K, F, std::int32_t> expected[] = {
        {K::Label, F::Captioned, 134},         {K::SpeedButton, F::Captioned, 0},
        {K::BitBtn, F::Captioned, 0},          {K::MenuItem, F::Captioned, 134},
        {K::StaticText, F::Captioned, 134},    {K::Panel, F::Captioned, 134},
        {K::Button, F::Captioned, 0},          {K::CheckBox, F::Captioned, 0},
        {K::AdvPanel, F::Special, 134},        {K::TabSheet, F::Captioned, 0},
        {K::GroupBox, F::Captioned, 0},        {K::ComboBox, F::Special, 134},
        {K::AdvProgressBar, F::Special, 135},  {K::AdvToolBarMenuButton, F::Captioned, 0},
        {K::HTMLabel, F::Special, 0},          {K::PaintBox, F::HintOnly, 33},
        {K::Edit, F::HintOnly, 0},             {K::AdvOfficePager, F::HintOnly, 0},
        {K::AdvStringGrid, F::HintOnly, 75},   {K::Image, F::HintOnly, 33},
        {K::OpenGLPanel, F::HintOnly, 76},     {K::HTMLTreeview, F::HintOnly, 0},
        {K::HTMLViewer, F::HintOnly, 0},       {K::HTMLComboBox, F::HintOnly, 0},
        {K::Memo, F::HintOnly, 0},             {K::HintList, F::HintOnly, 0},
    };
    ASSERT_EQ(std::size(expected), kFormTextTable.size());
    for (std::size_t i = 0; i < kFormTextTable.size(); ++i) {
        const FormTextRow& row = kFormTextTable[i];
        // Places count from 1, so the row at index 0 is place 1 and the last one is place 26.
        EXPECT_EQ(row.place, static_cast<int>(i) + 1);
        EXPECT_EQ(std::make_tuple(row.kind, row.family, row.icon), expected[i]) << "place " << row.place;
        EXPECT_EQ(ClassIcon(row.kind), row.icon) << "place " << row.place;
    }
    // Timer has no row, and RetEdit is handled at Edit's place without a row of its own; both give
    // 0.
    EXPECT_EQ(ClassIcon(TextKind::Timer), 0);
    EXPECT_EQ(ClassIcon(TextKind::RetEdit), 0);
}

// Every captioned and hint-only place, both directions, on a fresh element
// and on one whose img was chosen already.
TEST(FormTextTable, EachPlaceMovesItsFamilysFields)
{
    for (const FormTextRow& row : kFormTextTable) {
        // The special places move the main text rather than the caption and have their own test
        // further down.
        if (row.family == TextFamily::Special) continue;
        SCOPED_TRACE(row.place);
        const bool captioned = row.family == TextFamily::Captioned;

        FakeComponent component("c", row.kind, "Caption", "Hint");
        TextElement fresh;
        // A marker: hint-only places must leave the name alone, and an empty name could not show
        // that.
        fresh.name = "untouched";
        // Compares addresses, so the handler has to return the table's own row. This needs row to
        // be a reference in the loop, not a copy.
        EXPECT_EQ(CollectComponentTexts(fresh, component), &row);
        EXPECT_EQ(fresh.name, captioned ? "Caption" : "untouched");
        EXPECT_EQ(fresh.desc, "Hint");
        EXPECT_EQ(fresh.img, row.icon);

        // A picture other than 0 counts as chosen, so the row's icon must not replace it. For
        // Label, 0 becomes 134 while 7 stays 7.
        TextElement chosen = Element("", "", 7);
        EXPECT_EQ(CollectComponentTexts(chosen, component), &row);
        EXPECT_EQ(chosen.img, 7);

        // In the other direction a hint-only place changes the hint but leaves the caption as it
        // was, even though the element has a name.
        TextElement stored = Element("Stored", "Stored hint");
        EXPECT_EQ(ApplyComponentTexts(stored, component), &row);
        EXPECT_EQ(component.caption, captioned ? "Stored" : "Caption");
        EXPECT_EQ(component.hint, "Stored hint");
    }
}

TEST(FormTextTable, DerivedKindsGoToTheirBasesPlace)
{
    // RetEdit has no row and lands on Edit's place, 17, and ColorComboBox on ComboBox's, 12.
    // BitBtn descends from Button but has a row of its own, so it stops at 3 and does not reach
    // Button's 7.
    for (const auto& [kind, place] :
         {std::pair{TextKind::RetEdit, 17}, std::pair{TextKind::BitBtn, 3}, std::pair{TextKind::ColorComboBox, 12}}) {
        FakeComponent component("c", kind, "Caption", "Hint");
        TextElement element;
        const FormTextRow* collected = CollectComponentTexts(element, component);
        ASSERT_NE(collected, nullptr);
        EXPECT_EQ(collected->place, place);
        const FormTextRow* applied = ApplyComponentTexts(element, component);
        ASSERT_NE(applied, nullptr);
        EXPECT_EQ(applied->place, place);
    }
    EXPECT_TRUE(IsKind(TextKind::BitBtn, TextKind::Button));
    EXPECT_TRUE(IsKind(TextKind::ColorComboBox, TextKind::ComboBox));
    // The relation runs one way, from the derived kind to its base, and HintAction is not an
    // Action even though its name suggests it.
    EXPECT_FALSE(IsKind(TextKind::Button, TextKind::BitBtn));
    EXPECT_FALSE(IsKind(TextKind::HintAction, TextKind::Action));
    EXPECT_TRUE(IsKind(TextKind::Action, TextKind::CustomAction));
}

TEST(FormTextTable, KindsNoHandlerTakesKeepTheirStoredElement)
{
    for (TextKind kind : {TextKind::Timer, TextKind::ToolButton, TextKind::OfficePage, TextKind::Action,
                          TextKind::HintAction, TextKind::ImageList, TextKind::Splitter, TextKind::Frame}) {
        SCOPED_TRACE(static_cast<int>(kind));
        FakeForm form("MainForm");
        FakeComponent& component = form.Add("x", kind, "Caption", "Hint");
        LangText lang("en");
        TextElement& stored = lang.forms["MainForm"]["x"];
        stored = Element("Stored", "Stored hint", 5);
        // Set to a value different from the default, so a handler that rebuilt the element would
        // be noticed.
        stored.check = true;
        const auto before = Fields(stored);

        lang.ApplyForm(form).CollectForm(form);
        // Looked up again rather than through the earlier reference, because the walks add an
        // Actions container to forms. An Action kind may be collected there, yet its namesake
        // under the form stays as it was.
        EXPECT_EQ(Fields(*lang.forms["MainForm"].Find("x")), before);
        EXPECT_EQ(component.caption, "Caption");
        EXPECT_EQ(component.hint, "Hint");
        EXPECT_TRUE(component.sets.empty());
    }
}

TEST(FormTextWalk, EmptyFormsSectionAppliesNothingAndCollectionLearns)
{
    FakeForm form("MainForm", true);
    FakeComponent& label = form.Add("lblTask", TextKind::Label, "Task", "The task");
    form.Add("edtName", TextKind::Edit, "", "Its name");
    LangText lang("ru");
    // A container made during the walk takes its charset from the section, and its elements take
    // it from the container.
    lang.forms.charset = kCyrillicCharset;

    EXPECT_EQ(&lang.ApplyForm(form), &lang);
    // With no forms stored at all, applying creates no container and does not run the hook. No
    // setter runs either, as the label still shows what it was registered with.
    EXPECT_TRUE(lang.forms.empty());
    EXPECT_TRUE(label.sets.empty());
    EXPECT_EQ(Count(form.events, "apply hook"), 0);

    EXPECT_EQ(&lang.CollectForm(form), &lang);
    // Collecting, unlike applying, creates both containers, Actions included, although this form
    // has no actions.
    ASSERT_NE(lang.forms.Find("Actions"), nullptr);
    const TextContainer* own = lang.forms.Find("MainForm");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->charset, kCyrillicCharset);
    ASSERT_EQ(own->size(), 2u);
    // 134 is Label's icon from the table, given because the new element had no picture; Edit's
    // icon is 0, so the second expectation needs none.
    TextElement labelWants = Element("Task", "The task", 134);
    labelWants.charset = kCyrillicCharset;
    EXPECT_EQ(Fields(*own->Find("lblTask")), Fields(labelWants));
    TextElement editWants = Element("", "Its name");
    editWants.charset = kCyrillicCharset;
    EXPECT_EQ(Fields(*own->Find("edtName")), Fields(editWants));
}

TEST(FormTextWalk, FormTheSectionLacksGetsAnEmptyContainerAndItsHook)
{
    FakeForm form("AboutBox", true);
    FakeComponent& label = form.Add("lblTitle", TextKind::Label, "Title");
    LangText lang("ru");
    lang.forms.charset = kCyrillicCharset;
    // Makes the section non-empty, without which applying would stop before the container and the
    // hook. The key equals this form's label, to show that texts do not leak from one form to
    // another.
    lang.forms["MainForm"]["lblTitle"] = Element("Other form's", "");

    lang.ApplyForm(form);
    const TextContainer* own = lang.forms.Find("AboutBox");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->empty());
    EXPECT_NE(lang.forms.Find("Actions"), nullptr);
    EXPECT_EQ(label.caption, "Title");
    EXPECT_EQ(Count(form.events, "apply hook"), 1);
    // A list with one element: the hook ran once and saw the charset already passed down from the
    // section.
    EXPECT_EQ(form.hookCharsets, std::vector<std::uint8_t>{kCyrillicCharset});
}

TEST(FormTextWalk, FormKeysAreNamesCutToEightCharacters)
{
    // Only the first eight characters count: DlgTransl has nine and loses its last, MainForm has
    // exactly eight and stays whole, and shorter or empty names are kept as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"DlgTransl", "DlgTrans"}, {"DlgReport", "DlgRepor"}, {"MainForm", "MainForm"},
        {"FrameSol12", "FrameSol"}, {"Tiny", "Tiny"},        {"", ""},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(FormKey(name), key) << name;

    // Two solution frames share one container.
    LangText lang("en");
    // FrameSol1 and FrameSol2 both cut to FrameSol, so this one element supplies the label of
    // either frame.
    lang.forms["FrameSol"]["lblInfo"] = Element("Summary", "");
    FakeForm first("FrameSol1");
    FakeForm second("FrameSol2");
    FakeComponent& a = first.Add("lblInfo", TextKind::Label, "Info");
    FakeComponent& b = second.Add("lblInfo", TextKind::Label, "Info");
    lang.ApplyForm(first).ApplyForm(second);
    EXPECT_EQ(a.caption, "Summary");
    EXPECT_EQ(b.caption, "Summary");
    EXPECT_EQ(lang.forms.size(), 2u);  // "FrameSol" and "Actions"
}

TEST(FormTextWalk, UnnamedComponentsShareTheEmptyKeyOfTheFirstInTheList)
{
    FakeForm form("ExampForm");
    // Captioned kinds without a name are not taken, so this label must leave no trace; the
    // hint-only kinds below are taken even when unnamed.
    form.Add("", TextKind::Label, "Unnamed label", "not kept");
    form.Add("", TextKind::Edit, "", "edit comes first");
    form.Add("", TextKind::AdvStringGrid, "", "grid comes second");
    TextContainer container;
    // The walk goes from the last component to the first. The grid writes the shared element, then
    // the edit overwrites it, so the first hint-only component in the list wins.
    container.CollectControls(form);
    ASSERT_EQ(container.size(), 1u);
    const TextElement* shared = container.Find("");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->desc, "edit comes first");
    // Hint-only places write no name and the label was skipped, so the name stays empty.
    EXPECT_EQ(shared->name, "");
}

TEST(FormTextWalk, CollectionKeepsWhatNoCollectorWrites)
{
    FakeForm form("MainForm");
    form.Add("lblTask", TextKind::Label, "Task now", "Hint now");
    TextContainer container;
    container.charset = kCyrillicCharset;
    TextElement& stored = container["lblTask"];
    // The fields fall into two groups: name, desc and charset are replaced on collecting, while
    // check, help, amin, amax and a picture already chosen are kept.
    stored = Element("Task then", "Hint then", 7);
    stored.check = true;
    stored.help = "Help text";
    stored.amin = "Min %d.";
    stored.amax = "Max %d.";
    // Differs from the container's charset on purpose, so that the change made by the walk can be
    // seen.
    stored.charset = kDefaultCharset;

    container.CollectControls(form);
    const TextElement& after = *container.Find("lblTask");
    EXPECT_TRUE(after.check);
    EXPECT_EQ(after.help, "Help text");
    EXPECT_EQ(after.img, 7);
    EXPECT_EQ(after.amin, "Min %d.");
    EXPECT_EQ(after.amax, "Max %d.");
    EXPECT_EQ(after.name, "Task now");
    EXPECT_EQ(after.desc, "Hint now");
    EXPECT_EQ(after.charset, kCyrillicCharset);
}

TEST(FormTextWalk, ApplyingGivesStoredElementsTheContainersCharset)
{
    FakeForm form("MainForm");
    FakeComponent& label = form.Add("lblTask", TextKind::Label, "Task");
    form.Add("tmrTick", TextKind::Timer);
    // Has no element in the container: applying must neither create one nor write to the label.
    FakeComponent& loose = form.Add("lblLoose", TextKind::Label, "Loose", "loose hint");
    TextContainer container;
    container.charset = kCyrillicCharset;
    container["lblTask"] = Element(kRuName, "");
    container["tmrTick"] = Element("", "");
    // Puts the elements on another charset than the container, so that the values checked below
    // can come only from the walk.
    for (auto& [key, element] : container) element.charset = kDefaultCharset;

    container.ApplyControls(form);
    EXPECT_EQ(container.Find("lblTask")->charset, kCyrillicCharset);
    // The charset is passed on before any handler is chosen, so even a timer's element, which no
    // handler takes, receives it.
    EXPECT_EQ(container.Find("tmrTick")->charset, kCyrillicCharset);
    EXPECT_EQ(label.caption, kRuName);
    EXPECT_EQ(container.size(), 2u);
    EXPECT_EQ(loose.caption, "Loose");
    EXPECT_TRUE(loose.sets.empty());
}

TEST(FormTextWalk, HooksRunOncePerWalkAfterTheComponents)
{
    FakeForm form("MainForm", true);
    form.Add("lblA", TextKind::Label, "A");
    form.Add("lblB", TextKind::Label, "B");
    form.Add("lblC", TextKind::Label, "C");
    LangText lang("en");
    // Applying runs the hook only when the forms section holds something, so one element is stored
    // first.
    lang.forms["MainForm"]["lblA"] = Element("Alpha", "");

    // The pass over the form's actions follows the hook.
    lang.ApplyForm(form);
    // Each pass visits the components from last to first: 2, 1, 0 for the controls, then the hook,
    // then 2, 1, 0 again for the actions.
    EXPECT_EQ(form.events, (std::vector<std::string>{"2", "1", "0", "apply hook", "2", "1", "0"}));
    form.events.clear();
    lang.CollectForm(form);
    EXPECT_EQ(form.events, (std::vector<std::string>{"2", "1", "0", "collect hook", "2", "1", "0"}));
}

TEST(FormTextWalk, AFramesHookWalksItsPageWithoutHooks)
{
    FakeForm frame("FrameSol1", true);
    FakeForm page("pageSolTable");
    // The frame itself has no components; the grid sits on a separate page that the frame's walk
    // does not reach without the hook.
    page.Add("gridSolTable", TextKind::AdvStringGrid, "", "The result");
    // Walks the page into the container the hook was given, so the page's texts are stored under
    // the frame's key, FrameSol, and not under the page's name.
    frame.onCollect = [&](TextContainer& container) { container.CollectControls(page); };
    LangText lang("en");

    lang.CollectForm(frame);
    EXPECT_EQ(Count(frame.events, "collect hook"), 1);
    EXPECT_EQ(Count(page.events, "collect hook"), 0);
    const TextElement* grid = lang.forms["FrameSol"].Find("gridSolTable");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->desc, "The result");
    // AdvStringGrid's icon from the table, so the nested walk uses the same handlers as a direct
    // one.
    EXPECT_EQ(grid->img, 75);
}

// Each case applies a stored element to a component and, from the same
// start, collects the component into a working copy of that element.
TEST(FormTextHandlers, RulesInBothDirections)
{
    // Both directions start from the same component and stored texts. taken says whether a handler
    // accepted the component; the applied and backFilled fields are the result of applying, on the
    // component and on the element, and the collected fields are the element after collecting.
    struct Case {
        const char* what;
        TextKind kind;
        std::string name;
        bool linked;
        std::string caption, hint;        // the component's
        std::string storedName, storedDesc;
        bool taken;
        std::string appliedCaption, appliedHint, backFilledName, backFilledDesc;
        std::string collectedName, collectedDesc;
    };
    using K = TextKind;
    // Captioned kinds are passed over when linked to an action, when unnamed, or when a menu
    // item's caption is a lone dash; edits are hint-only and skip none of these. An empty stored
    // text is filled from the component on applying, but a single blank is a text and is applied.
    // Collecting has no such exception: an empty caption overwrites Old.
    const Case cases[] = {
        {"linked button", K::Button, "btnGo", true, "Go", "g", "Los", "l", false, "Go", "g", "Los", "l", "Los", "l"},
        {"linked menu item", K::MenuItem, "mnuGo", true, "Go", "g", "Los", "l", false, "Go", "g", "Los", "l", "Los", "l"},
        {"separator", K::MenuItem, "N1", false, "-", "", "Trenner", "", false, "-", "", "Trenner", "", "Trenner", ""},
        {"unnamed button", K::Button, "", false, "Go", "", "Los", "", false, "Go", "", "Los", "", "Los", ""},
        {"empty stored texts", K::Button, "btnOk", false, "OK", "Accept", "", "", true, "OK", "Accept", "OK", "Accept",
         "OK", "Accept"},
        {"both empty", K::Button, "btnX", false, "", "", "", "", true, "", "", "", "", "", ""},
        {"a single blank", K::Label, "lblGap", false, "Gap", "", " ", "", true, " ", "", " ", "", "Gap", ""},
        {"stored hint on an empty one", K::CheckBox, "chkAll", false, "All", "", "", "Take all", true, "All",
         "Take all", "All", "Take all", "All", ""},
        {"empty texts clear stored ones", K::Label, "lblNone", false, "", "", "Old", "Old hint", true, "Old",
         "Old hint", "Old", "Old hint", "", ""},
        {"linked edit", K::Edit, "edtQty", true, "", "qty", "", "", true, "", "qty", "", "qty", "", "qty"},
        {"unnamed edit", K::Edit, "", false, "", "qty", "", "Quantity", true, "", "Quantity", "", "Quantity", "",
         "qty"},
        {"timer", K::Timer, "tmrTick", false, "", "", "T", "t", false, "", "", "T", "t", "T", "t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeComponent applied(c.name, c.kind, c.caption, c.hint);
        applied.linked = c.linked;
        TextElement stored = Element(c.storedName, c.storedDesc);
        // The same answer is expected in both directions, so a component that is not applied is
        // not collected either.
        EXPECT_EQ(ApplyComponentTexts(stored, applied) != nullptr, c.taken);
        EXPECT_EQ(applied.caption, c.appliedCaption);
        EXPECT_EQ(applied.hint, c.appliedHint);
        EXPECT_EQ(stored.name, c.backFilledName);
        EXPECT_EQ(stored.desc, c.backFilledDesc);

        // A second component and a second element, because applying has already changed the first
        // pair.
        FakeComponent collected(c.name, c.kind, c.caption, c.hint);
        collected.linked = c.linked;
        TextElement working = Element(c.storedName, c.storedDesc);
        EXPECT_EQ(CollectComponentTexts(working, collected) != nullptr, c.taken);
        EXPECT_EQ(working.name, c.collectedName);
        EXPECT_EQ(working.desc, c.collectedDesc);
    }
}

TEST(FormTextHandlers, CaptionComesBeforeHint)
{
    FakeComponent label("lblA", TextKind::Label, "A", "a");
    TextElement stored = Element("Alpha", "alpha");
    ApplyComponentTexts(stored, label);
    // The log keeps the order of the calls, which comparing the final caption and hint would not
    // reveal.
    EXPECT_EQ(label.sets, (std::vector<std::string>{"caption Alpha", "hint alpha"}));
}

// Switching from a language that set the texts to one that stores none for
// the same components puts the registered texts back, and the second
// language learns those, not the first one's.
TEST(FormTextHandlers, EmptyStoredTextsFallBackToTheRegisteredOnes)
{
    FakeForm form("MainForm");
    FakeComponent& label = form.Add("lblName", TextKind::Label, "Name", "Your name");
    FakeComponent& edit = form.Add("edtName", TextKind::Edit, "", "Type it");
    // Registered with no texts at all: its way back is to an empty caption, not to leaving the
    // Russian one in place.
    FakeComponent& blank = form.Add("lblBlank", TextKind::Label);
    // A combo box's items are its main text, one on each line with CR LF endings, stored in the
    // element's name.
    FakeComponent& combo = form.Add("cmbUnit", TextKind::ComboBox).WithMainText("mm\r\ncm\r\n");

    LangText ru("ru");
    TextContainer& ruForm = ru.forms["MainForm"];
    ruForm["lblName"] = Element(kRuName, kRuHint);
    ruForm["edtName"] = Element("", kRuType);
    ruForm["lblBlank"] = Element(kRuName, "");
    ruForm["cmbUnit"] = Element(kRuName + "\r\n", "");
    // Collecting after applying is part of the case: the Russian store learns its own texts back
    // and must end unchanged.
    ru.ApplyForm(form).CollectForm(form);
    ASSERT_EQ(label.caption, kRuName);
    ASSERT_EQ(edit.hint, kRuType);
    ASSERT_EQ(blank.caption, kRuName);
    ASSERT_EQ(combo.mainText, kRuName + "\r\n");

    LangText en("en");
    TextContainer& enForm = en.forms["MainForm"];
    // operator[] alone creates an empty element, so this language knows the component but has no
    // texts for it. A component with no element at all is covered by the next test.
    enForm["lblName"];
    enForm["edtName"];
    enForm["lblBlank"];
    enForm["cmbUnit"];
    en.ApplyForm(form);
    // The empty stored texts must not keep the Russian ones on screen. The registered texts return
    // to the component first, and the elements are then filled from those, which the checks on
    // enForm confirm.
    EXPECT_EQ(label.caption, "Name");
    EXPECT_EQ(label.hint, "Your name");
    EXPECT_EQ(edit.hint, "Type it");
    EXPECT_EQ(blank.caption, "");
    EXPECT_EQ(combo.mainText, "mm\r\ncm\r\n");
    EXPECT_EQ(enForm.Find("lblName")->name, "Name");
    EXPECT_EQ(enForm.Find("lblName")->desc, "Your name");
    EXPECT_EQ(enForm.Find("edtName")->desc, "Type it");
    EXPECT_EQ(enForm.Find("cmbUnit")->name, "mm\r\ncm\r\n");

    // Collecting now repeats what applying filled in; had any Russian text stayed on a component,
    // it would be learned as English here.
    en.CollectForm(form);
    EXPECT_EQ(enForm.Find("lblName")->name, "Name");
    EXPECT_EQ(enForm.Find("edtName")->desc, "Type it");
    EXPECT_EQ(enForm.Find("lblBlank")->name, "");
    EXPECT_EQ(enForm.Find("cmbUnit")->name, "mm\r\ncm\r\n");
    // Switching away must not write into the language that was left.
    EXPECT_EQ(ruForm.Find("lblName")->name, kRuName);
}

// A language that stores nothing for a component, or no form texts at all,
// shows and learns the texts it was registered with, not those another
// language put on it; the walk creates no element while applying.
TEST(FormTextWalk, ComponentsTheLanguageLacksGoBackToTheirRegisteredTexts)
{
    // Two ways of lacking the texts: the section holds another form only, or nothing whatever.
    // Applying takes a different path for each, as the check on the container shows.
    for (const bool formsEmpty : {false, true}) {
        FakeForm form("MainForm");
        FakeComponent& label = form.Add("lblName", TextKind::Label, "Name", "Your name");
        FakeComponent& edit = form.Add("edtName", TextKind::Edit, "", "Type it");
        FakeComponent& timer = form.Add("tmrTick", TextKind::Timer, "tick");
        LangText ru("ru");
        ru.forms["MainForm"]["lblName"] = Element(kRuName, kRuHint);
        ru.forms["MainForm"]["edtName"] = Element("", kRuType);
        ru.ApplyForm(form).CollectForm(form);
        ASSERT_EQ(label.caption, kRuName);
        // Assigned directly, so it is not logged. No handler takes a timer, so this text must stay
        // while the label and the edit are put back.
        timer.caption = "changed";

        LangText en("en");
        // A container for some other form is enough to make the section non-empty.
        if (!formsEmpty) en.forms["AboutBox"];
        en.ApplyForm(form);
        EXPECT_EQ(label.caption, "Name") << formsEmpty;
        EXPECT_EQ(label.hint, "Your name") << formsEmpty;
        EXPECT_EQ(edit.hint, "Type it") << formsEmpty;
        EXPECT_EQ(timer.caption, "changed") << formsEmpty;
        const TextContainer* own = en.forms.Find("MainForm");
        // With an empty section no container is made; otherwise this form gets one without
        // elements. The null test comes first, so a missing container fails the check instead of
        // crashing.
        EXPECT_TRUE(formsEmpty ? own == nullptr : own && own->empty()) << formsEmpty;

        en.CollectForm(form);
        // The element did not exist before, so collecting creates it from the registered text that
        // applying put back.
        EXPECT_EQ(en.forms["MainForm"].Find("lblName")->name, "Name") << formsEmpty;
        EXPECT_EQ(en.forms["MainForm"].Find("edtName")->desc, "Type it") << formsEmpty;
    }
}

// Every special place, both directions: main text and hint move, a linked or
// unnamed component is still taken, the caption is never touched, and
// applying records the element's character set.
TEST(FormTextSpecialKinds, EachPlaceMovesItsMainTextAndHint)
{
    const std::pair<TextKind, std::int32_t> kinds[] = {
        {TextKind::AdvPanel, 134}, {TextKind::ComboBox, 134}, {TextKind::AdvProgressBar, 135}, {TextKind::HTMLabel, 0}};
    for (const auto& [kind, icon] : kinds) {
        // An empty name, together with the link set below, would rule out a captioned kind such as
        // Button; the special kinds are taken all the same.
        for (const char* name : {"x", ""}) {
            SCOPED_TRACE(static_cast<int>(kind));
            SCOPED_TRACE(name);
            FakeComponent component(name, kind, "Caption", "Hint");
            component.WithMainText("Main");
            component.linked = true;

            TextElement fresh;
            const FormTextRow* row = CollectComponentTexts(fresh, component);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->kind, kind);
            EXPECT_EQ(fresh.name, "Main");
            EXPECT_EQ(fresh.desc, "Hint");
            EXPECT_EQ(fresh.img, icon);
            // The picture 12 was chosen earlier and stays, while the old name gives way to the
            // main text.
            TextElement chosen = Element("Old", "Old hint", 12);
            EXPECT_EQ(CollectComponentTexts(chosen, component), row);
            EXPECT_EQ(chosen.img, 12);
            EXPECT_EQ(chosen.name, "Main");

            TextElement stored = Element("Stored", "Stored hint");
            stored.charset = kCyrillicCharset;
            EXPECT_EQ(ApplyComponentTexts(stored, component), row);
            // Main text first, then hint, and no caption entry: the special kinds leave the
            // caption alone in both directions.
            EXPECT_EQ(component.sets, (std::vector<std::string>{"main Stored", "hint Stored hint"}));
            EXPECT_EQ(component.caption, "Caption");
            EXPECT_EQ(component.charset, kCyrillicCharset);
        }
    }
}

// An empty stored text is back-filled from the component; where both are
// empty nothing is set, and the character set is still recorded.
TEST(FormTextSpecialKinds, EmptyStoredTextsAreBackFilled)
{
    const char* const kBarHint = "Progress of calculation process";
    FakeComponent bar("pbarProgress", TextKind::AdvProgressBar, "", kBarHint);
    bar.WithMainText("%p%");
    // Both stored texts are empty while the bar shows its registered ones, so texts move from the
    // bar to the element and no setter has to run.
    TextElement barStored = Element("", "");
    barStored.charset = kCyrillicCharset;
    ASSERT_NE(ApplyComponentTexts(barStored, bar), nullptr);
    EXPECT_EQ(bar.hint, kBarHint);
    EXPECT_EQ(barStored.desc, kBarHint);
    EXPECT_EQ(barStored.name, "%p%");
    EXPECT_TRUE(bar.sets.empty());

    FakeComponent combo("cmbEmpty", TextKind::ComboBox);
    TextElement comboStored = Element("", "");
    comboStored.charset = kCyrillicCharset;
    ASSERT_NE(ApplyComponentTexts(comboStored, combo), nullptr);
    // Neither side has a text, so there is nothing to set or to fill in, yet the charset below
    // must still arrive.
    EXPECT_TRUE(combo.sets.empty());
    EXPECT_EQ(comboStored.name, "");
    EXPECT_EQ(combo.charset, kCyrillicCharset);
}

// Actions of a form: only the Action line takes part, through "Actions".
namespace {

// Adds an action with its own picture index, which the FakeComponent constructor does not take.
// The default kind is the one that takes part; tests pass HintAction to show that it does not.
FakeComponent& AddAction(FakeForm& form, std::string name, std::string caption, std::string hint, std::int32_t image,
                         TextKind kind = TextKind::Action)
{
    FakeComponent& action = form.Add(std::move(name), kind, std::move(caption), std::move(hint));
    action.image = image;
    return action;
}

}  // namespace

TEST(FormTextActions, EmptySectionAppliesNothingAndCollectionStoresEachAction)
{
    FakeForm form("MainForm");
    FakeComponent& add = AddAction(form, "actNewPallet", "&New pallet", "Add a pallet", 5);
    FakeComponent& go = AddAction(form, "actGo", "Go", "", -1);
    // A HintAction is not of kind Action, so it must not be collected; this is why two elements
    // are expected from three components.
    AddAction(form, "actHintShow", "Hint", "h", 3, TextKind::HintAction);
    LangText lang("ru");
    lang.forms.charset = kCyrillicCharset;

    lang.ApplyForm(form);
    // Applying to an empty section does not create the Actions container either; only collecting
    // does.
    EXPECT_TRUE(lang.forms.empty());
    EXPECT_TRUE(add.sets.empty());
    EXPECT_TRUE(go.sets.empty());

    lang.CollectForm(form);
    const TextContainer* actions = lang.forms.Find("Actions");
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->size(), 2u);
    TextElement addWants = Element("&New pallet", "Add a pallet", 5);
    addWants.charset = kCyrillicCharset;
    EXPECT_EQ(Fields(*actions->Find("actNewPallet")), Fields(addWants));
    // An action without a picture is stored with -1, its own index, and not with an icon number
    // from the table.
    TextElement goWants = Element("Go", "", -1);
    goWants.charset = kCyrillicCharset;
    EXPECT_EQ(Fields(*actions->Find("actGo")), Fields(goWants));
    // The form's container exists but holds nothing: its components are all actions, and those go
    // to Actions.
    EXPECT_TRUE(lang.forms["MainForm"].empty());
}

TEST(FormTextActions, CollectionReplacesImgAndKeepsWhatActionsLack)
{
    FakeForm form("MainForm");
    AddAction(form, "actGo", "Go now", "Start", -1);
    LangText lang("en");
    TextElement& stored = lang.forms["Actions"]["actGo"];
    // Picture 12 against the action's -1: for actions the component's index replaces the stored
    // one, whereas a control's chosen picture is kept.
    stored = Element("Go", "Start it", 12);
    stored.check = true;
    stored.amin = "Min %d.";
    stored.amax = "Max %d.";
    stored.help = "Starts the run.";

    lang.ApplyForm(form);
    EXPECT_EQ(form.At(0).caption, "Go");
    EXPECT_EQ(form.At(0).hint, "Start it");
    // Changed after applying, so collecting has to read what the action shows now. The hint was
    // not changed and comes back as the stored text.
    form.At(0).caption = "Go later";
    lang.CollectForm(form);
    const TextElement& after = *lang.forms["Actions"].Find("actGo");
    EXPECT_EQ(after.name, "Go later");
    EXPECT_EQ(after.desc, "Start it");
    EXPECT_EQ(after.img, -1);
    EXPECT_TRUE(after.check);
    EXPECT_EQ(after.amin, "Min %d.");
    EXPECT_EQ(after.amax, "Max %d.");
    EXPECT_EQ(after.help, "Starts the run.");
}

TEST(FormTextActions, SameNameInTwoFormsSharesOneElement)
{
    FakeForm first("MainForm");
    FakeForm second("AboutBox");
    FakeComponent& one = AddAction(first, "actClose", "Close one", "", -1);
    FakeComponent& two = AddAction(second, "actClose", "Close two", "", 4);
    LangText lang("en");
    // The key is the action's name without the form's, so the second form overwrites what the
    // first one stored, picture included.
    lang.CollectForm(first).CollectForm(second);
    const TextContainer& actions = lang.forms["Actions"];
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.Find("actClose")->name, "Close two");
    EXPECT_EQ(actions.Find("actClose")->img, 4);

    // Applying then spreads the shared element to both forms, and the first one loses its own
    // caption to the second's.
    lang.ApplyForm(first).ApplyForm(second);
    EXPECT_EQ(one.caption, "Close two");
    EXPECT_EQ(two.caption, "Close two");
}

// A label bearing an action's name and an action outside the Action line
// keep their texts, and their elements stay as they were.
TEST(FormTextActions, OnlyTheActionLineTakesPart)
{
    FakeForm form("MainForm");
    // Bears the key of a stored action but is a Label, so the pass over the actions must not write
    // that action's text to it.
    FakeComponent& label = form.Add("actGo", TextKind::Label, "Label", "label hint");
    FakeComponent& hinted = AddAction(form, "actHintShow", "Hint", "h", 3, TextKind::HintAction);
    LangText lang("en");
    TextContainer& actions = lang.forms["Actions"];
    actions["actGo"] = Element("Go", "Start", 8);
    actions["actHintShow"] = Element("Show", "Shows", 9);
    // Copies of the fields, so they still show the state before the walks when compared below.
    const auto goBefore = Fields(actions["actGo"]);
    const auto hintBefore = Fields(actions["actHintShow"]);

    lang.ApplyForm(form).CollectForm(form);
    EXPECT_EQ(label.caption, "Label");
    EXPECT_TRUE(hinted.sets.empty());
    EXPECT_EQ(Fields(*actions.Find("actGo")), goBefore);
    EXPECT_EQ(Fields(*actions.Find("actHintShow")), hintBefore);
    // Still the two elements stored above: the label was collected under the form, and the
    // HintAction nowhere.
    EXPECT_EQ(actions.size(), 2u);
}

// From ru to en, where en lacks the action or stores empty texts for it: the
// action shows what it was registered with, and en learns that, not ru's.
TEST(FormTextActions, AnotherLanguageWithoutTheTextsPutsTheRegisteredOnesBack)
{
    // False leaves the action out of the second language, true gives it an element with empty
    // texts; both have to end the same.
    for (const bool elementThere : {false, true}) {
        SCOPED_TRACE(elementThere);
        FakeForm form("MainForm");
        FakeComponent& add = AddAction(form, "actNewPallet", "&New pallet", "Add a pallet", 5);
        LangText ru("ru");
        ru.forms["Actions"]["actNewPallet"] = Element(kRuName, kRuHint);
        ru.ApplyForm(form).CollectForm(form);
        // Confirms that the Russian caption is on the action, without which the return to the
        // registered one would prove nothing.
        ASSERT_EQ(add.caption, kRuName);

        LangText en("en");
        // Makes the section non-empty in both cases, so applying does not take the path for a
        // language without any forms.
        en.forms["MainForm"];
        if (elementThere) en.forms["Actions"]["actNewPallet"];
        en.ApplyForm(form);
        EXPECT_EQ(add.caption, "&New pallet");
        EXPECT_EQ(add.hint, "Add a pallet");
        // Collecting stores what the action now shows, so a Russian caption left on it would end
        // up in the English store.
        en.CollectForm(form);
        const TextElement* stored = en.forms["Actions"].Find("actNewPallet");
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->name, "&New pallet");
        EXPECT_EQ(stored->desc, "Add a pallet");
        // The first language's element keeps its own text through the switch.
        EXPECT_EQ(ru.forms["Actions"].Find("actNewPallet")->name, kRuName);
    }
}
