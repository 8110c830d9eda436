/*
 * Checks how the texts on a form's controls and those in a language store are exchanged. Controls
 * are registered with a kind that says which texts they have; ApplyForm then puts stored texts on
 * them, and CollectForm, chained to it, writes back what the store lacked. The order matters,
 * since collecting first would fill the gaps from what is on screen before the stored texts are
 * shown. The store keeps windows-1251 bytes while the controls hold Unicode, so a Russian text is
 * compared in one form on each side. Texts of actions go to a container of their own, named
 * Actions, apart from the form's.
 */
#include "app/translation/component_registry.h"

#include "app/lang/lang_text.h"
#include "app/platform/action.h"
#include "app/platform/caption_panel.h"
#include "app/platform/html_label.h"
#include "app/platform/image_list.h"
#include "app/platform/menu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iostream>
#include <string>

namespace {

// "Задача" in windows-1251 and on screen.
const std::string kRuTask = "\xC7\xE0\xE4\xE0\xF7\xE0";
const QString kRuTaskScreen = QString::fromUtf16(u"\u0417\u0430\u0434\u0430\u0447\u0430");

// A form as the windows build theirs: components made, then registered in
// design order; its apply hook records the container's character set.
class TestForm : public QWidget, public TextHooks {
public:
    TestForm() : actions(this, &images)
    {
        // The store finds a form's container by this name; it has to match the section id that
        // LoadLanguage writes.
        setObjectName("TestForm");
        label = new QLabel("Task", this);
        label->setObjectName("lblTask");
        label->setToolTip("The task");
        button = new QPushButton("OK", this);
        button->setObjectName("btnOk");
        check = new QCheckBox("Keep", this);
        check->setObjectName("chkKeep");
        group = new QGroupBox("Options", this);
        group->setObjectName("grpOptions");
        tabs = new QTabWidget(this);
        tab = new QWidget;
        // A page's caption and hint live in the tab widget, not in the page. Registering the page
        // therefore makes the registry look them up through its tab.
        tab->setObjectName("tabMain");
        tabs->addTab(tab, "Main");
        tabs->setTabToolTip(0, "The main tab");
        edit = new QLineEdit(this);
        edit->setObjectName("edtName");
        edit->setToolTip("Its name");
        menu = new TMenuItem(this, "mnFile");
        menu->SetCaption("&File");
        sub = new TMenuItem(this, "mnSub");
        sub->SetCaption("More");
        sub->SetHint("More of it");
        separator = new TMenuItem(this, "N1");
        separator->SetCaption("-");
        menu->Add(sub);
        menu->Add(separator);
        action = new TAction(&actions, "actGo");
        action->SetCaption("Go");
        bar = new QToolBar(this);
        tool = new QToolButton(bar);
        tool->setObjectName("tbtnGo");
        // The button now shows the action's texts, so it must not get an element of its own in the
        // store.
        tool->setDefaultAction(action);
        bar->addWidget(tool);

        // No names are passed here, so each component goes by the name its object already has.
        // That is why the names are set above, before registration.
        registry.Add(label, TextKind::Label);
        registry.Add(button, TextKind::Button);
        registry.Add(check, TextKind::CheckBox);
        registry.Add(group, TextKind::GroupBox);
        registry.Add(tab, TextKind::TabSheet);
        registry.Add(edit, TextKind::Edit);
        registry.Add(menu, TextKind::MenuItem);
        registry.Add(sub, TextKind::MenuItem);
        registry.Add(separator, TextKind::MenuItem);
        registry.Add(action, TextKind::Action);
        registry.Add(tool, TextKind::ToolButton);
    }

    void CollectTexts(TextContainer&) override {}
    // Runs as the form's hook during ApplyForm. Passing the container's character set on is what
    // makes the FontCharset checks further down come out per language.
    void ApplyTexts(TextContainer& container) override { registry.SetFontCharset(container.charset); }

    // The order of these members matters: the action list is given the address of images, so
    // images comes first. All of them are destroyed before the QWidget base deletes the child
    // controls.
    TImageList images;
    TActionList actions;
    // The form is handed over twice, once as the widget and once as the hooks.
    TComponentRegistry registry{this, this};
    QLabel* label;
    QPushButton* button;
    QCheckBox* check;
    QGroupBox* group;
    QTabWidget* tabs;
    QWidget* tab;
    QLineEdit* edit;
    TMenuItem* menu;
    TMenuItem* sub;
    TMenuItem* separator;
    TAction* action;
    QToolBar* bar;
    QToolButton* tool;
};

// A language loaded from its own folder, whose text.xml holds the form's
// container with the given elements.
LangText LoadLanguage(const QTemporaryDir& dir, const std::string& code, const std::string& elements)
{
    const std::string folder = dir.filePath(QString::fromStdString(code)).toStdString();
    std::filesystem::create_directories(folder);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Load reads it. Binary mode and the declared encoding let the windows-1251 bytes
    // through unchanged.
    std::ofstream(folder + "/text.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<q6d_text lang=\"" << code
        << "\"><forms><section id=\"TestForm\"><header/><name/><footer/>" << elements
        << "</section></forms><tables/><others/><rep_hints/></q6d_text>\n";
    LangText lang(code);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(lang.Load(folder));
    return lang;
}

std::string Element(const std::string& id, const std::string& name)
{
    return "<element id=\"" + id + "\" check=\"false\" img=\"0\"><name>" + name + "</name></element>";
}

}  // namespace

TEST(ComponentRegistry, FormShowsTheStoredCaptionAndTheStoreLearnsTheRest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the label is stored, and without a hint; everything else on the form has to be learnt.
    LangText ru = LoadLanguage(dir, "ru", Element("lblTask", kRuTask));
    TestForm form;
    ru.ApplyForm(form.registry).CollectForm(form.registry);

    EXPECT_EQ(form.label->text(), kRuTaskScreen);
    // An empty stored hint does not wipe the one on the control. The store takes over the
    // control's hint instead, as the check on desc below shows.
    EXPECT_EQ(form.label->toolTip(), "The task");
    const TextContainer* own = ru.forms.Find("TestForm");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->Find("lblTask"), nullptr);
    EXPECT_EQ(own->Find("lblTask")->name, kRuTask);
    EXPECT_EQ(own->Find("lblTask")->desc, "The task");

    // What each other component shows, unchanged, and now stored.
    const struct {
        const char* key;
        const char* name;
        const char* desc;
    } learnt[] = {
        {"btnOk", "OK", ""},
        {"chkKeep", "Keep", ""},
        {"grpOptions", "Options", ""},
        {"tabMain", "Main", "The main tab"},
        {"edtName", "", "Its name"},
        {"mnFile", "&File", ""},
        {"mnSub", "More", "More of it"},
    };
    // Each of these had no element before the walk. A control without a tooltip is stored with an
    // empty desc, not with its caption.
    for (const auto& want : learnt) {
        const TextElement* element = own->Find(want.key);
        ASSERT_NE(element, nullptr) << want.key;
        EXPECT_EQ(element->name, want.name) << want.key;
        EXPECT_EQ(element->desc, want.desc) << want.key;
    }
    EXPECT_EQ(form.button->text(), "OK");
    EXPECT_EQ(form.tabs->tabText(0), "Main");
    EXPECT_EQ(form.sub->Caption(), "More");
    // A separator has nothing to translate, the tool button takes its texts from its action, and
    // the action belongs to the Actions container.
    for (const char* key : {"N1", "tbtnGo", "actGo"}) EXPECT_EQ(own->Find(key), nullptr) << key;
    // Seven learnt elements and the label's own make eight; any more would mean that something was
    // stored that should not be.
    EXPECT_EQ(own->size(), std::size(learnt) + 1);
    EXPECT_NE(ru.forms.Find("Actions"), nullptr);

    // Neither the menu item nor the action answers its caption as its hint.
    EXPECT_TRUE(form.menu->Hint().isEmpty());
    EXPECT_TRUE(form.action->Hint().isEmpty());
    EXPECT_EQ(FontCharset(form.label), kCyrillicCharset);
    EXPECT_EQ(FontCharset(&form), kCyrillicCharset);
}

TEST(ComponentRegistry, AnotherLanguageWithoutTheLabelPutsItsDesignCaptionBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LangText ru = LoadLanguage(dir, "ru", Element("lblTask", kRuTask) + Element("btnOk", "\xC4\xE0"));
    // Leaves out the label on purpose. At the second walk the label still shows Russian, so the
    // registry has to remember the design caption from before the first one.
    LangText en = LoadLanguage(dir, "en", Element("btnOk", "Yes"));
    TestForm form;
    ru.ApplyForm(form.registry).CollectForm(form.registry);
    ASSERT_EQ(form.label->text(), kRuTaskScreen);

    en.ApplyForm(form.registry).CollectForm(form.registry);
    EXPECT_EQ(form.label->text(), "Task");
    EXPECT_EQ(form.button->text(), "Yes");
    // The English store must learn the design caption, not the Russian text that was on screen
    // when the walk began.
    EXPECT_EQ(en.forms["TestForm"].Find("lblTask")->name, "Task");
    // The character set goes back as well, or the label would keep the Cyrillic one under English
    // texts.
    EXPECT_EQ(FontCharset(form.label), kDefaultCharset);
    // The Russian store keeps its own texts.
    EXPECT_EQ(ru.forms["TestForm"].Find("lblTask")->name, kRuTask);
}

// The tag decides which texts an object has; an object deleted after its
// registration is passed over.
TEST(ComponentRegistry, KindTagsAndDeletedObjects)
{
    QWidget owner;
    owner.setObjectName("SomeLongFormName");
    TComponentRegistry registry(&owner);
    auto* picture = new QLabel("not a caption", &owner);
    picture->setToolTip("A picture");
    auto* panel = new QWidget(&owner);
    panel->setProperty(kPanelCaptionProperty, "Panel text");
    auto* gone = new QLabel("Gone", &owner);
    // The returned references are used after further calls to Add, so the registry must not move
    // its components when it grows.
    TextComponent& image = registry.Add(picture, TextKind::Image, "imgLogo");
    TextComponent& plain = registry.Add(panel, TextKind::Panel, "pnlTop");
    TextComponent& deleted = registry.Add(gone, TextKind::Label, "lblGone");
    // Deleted while still registered: the component has to notice that its object is gone instead
    // of keeping a dangling pointer.
    delete gone;

    EXPECT_EQ(registry.Name(), "SomeLongFormName");
    // The object is a QLabel with a text, but it was registered as an image, and an image has only
    // a hint. The kind decides, not the class.
    EXPECT_EQ(image.Caption(), "");
    EXPECT_EQ(image.Hint(), "A picture");
    EXPECT_EQ(plain.Caption(), "Panel text");
    // The caption is set as store bytes and must arrive in the panel's property as Unicode.
    plain.SetCaption(kRuTask);
    EXPECT_EQ(panel->property(kPanelCaptionProperty).toString(), kRuTaskScreen);
    EXPECT_EQ(deleted.Kind(), TextKind::Other);
    EXPECT_EQ(deleted.Role(), TextRole::Neither);

    LangText lang("en");
    lang.CollectForm(registry);
    // The container's key is the form name cut to its first eight characters. The operator creates
    // a missing container, so a wrong key would show up as the null element checked next.
    const TextContainer& own = lang.forms["SomeLong"];
    ASSERT_NE(own.Find("imgLogo"), nullptr);
    EXPECT_EQ(own.Find("imgLogo")->img, 33);
    EXPECT_EQ(own.Find("pnlTop")->name, kRuTask);
    EXPECT_EQ(own.Find("lblGone"), nullptr);
}

namespace {

QStringList ItemsOf(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items.append(combo.itemText(i));
    return items;
}

}  // namespace

// A combo box's text is its items, each followed by CR LF; setting it splits
// at any line break, raises none of the combo box's signals and keeps the
// selection.
TEST(ComponentRegistry, ComboBoxItemsAreLinesOfText)
{
    QWidget owner;
    auto* combo = new QComboBox(&owner);
    combo->addItems({"a", "b"});
    combo->setCurrentIndex(1);
    int changes = 0;
    // Connected after the first selection, so only later changes are counted.
    QObject::connect(combo, &QComboBox::currentIndexChanged, [&] { ++changes; });
    QObject::connect(combo, &QComboBox::currentTextChanged, [&] { ++changes; });
    TComponentRegistry registry(&owner);
    TextComponent& component = registry.Add(combo, TextKind::ComboBox, "cmbKind");

    TextElement collected;
    ASSERT_NE(CollectComponentTexts(collected, component), nullptr);
    // The last item gets its line end too.
    EXPECT_EQ(collected.name, "a\r\nb\r\n");
    EXPECT_EQ(collected.img, 134);
    combo->clear();
    ASSERT_NE(ApplyComponentTexts(collected, component), nullptr);
    EXPECT_EQ(ItemsOf(*combo), QStringList({"a", "b"}));
    combo->setCurrentIndex(1);
    // Clearing the box and selecting an item raise the signals themselves, so the count starts
    // again here.
    changes = 0;

    // CR LF counts as one break, and a break at the end adds no further item. An empty line in
    // between is an item, and so is a single space.
    const std::pair<std::string, QStringList> cases[] = {
        {"x\r\ny\r\nz\r\n", {"x", "y", "z"}},
        {"x\ny", {"x", "y"}},
        {"x\ry\r", {"x", "y"}},
        {"x\r\n\r\ny", {"x", "", "y"}},
        {" ", {" "}},
        {kRuTask + "\r\n", {kRuTaskScreen}},
    };
    for (const auto& [text, items] : cases) {
        TextElement stored;
        stored.name = text;
        ApplyComponentTexts(stored, component);
        EXPECT_EQ(ItemsOf(*combo), items) << text;
    }
    EXPECT_EQ(changes, 0);
    // The selection goes by position: index 1 lasts while there are two or three items, and falls
    // to 0 when the single-item texts come.
    EXPECT_EQ(combo->currentIndex(), 0);  // the only item left
    TextElement three;
    three.name = "1\r\n2\r\n3\r\n";
    ApplyComponentTexts(three, component);
    combo->setCurrentIndex(2);
    changes = 0;
    three.name = "one\r\ntwo\r\nthree\r\n";
    ApplyComponentTexts(three, component);
    // The third item stays selected although its text changed from 3 to three, so the selection
    // does not go by text.
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(changes, 0);
}

// The special kinds through the walk: stored texts show, and the store
// learns what it lacked; a panel's body is never touched.
TEST(ComponentRegistry, PanelProgressBarAndHtmlLabelTakeTheirTexts)
{
    QWidget form;
    form.setObjectName("FrameThr");
    form.resize(300, 200);
    auto* layout = new QVBoxLayout(&form);
    TImageList images;
    auto* panel = new TCaptionPanel(&form, "pnlTask", &images);
    panel->SetCaption("<b>Items</b>");
    panel->setToolTip("The items");
    auto* body = new QLabel("Body", panel->Client());
    auto* bar = new QProgressBar(&form);
    // A progress bar's caption is its format string, not the percentage it currently shows.
    bar->setFormat("%p%");
    bar->setValue(40);
    bar->setToolTip("Progress of calculation process");
    auto* deep = new QProgressBar(&form);
    deep->setRange(0, 12);
    deep->setValue(3);
    deep->setFormat("deep");
    auto* label = new THtmlLabel(&form, &images);
    label->SetHtml("<b>Note</b>\nmore");
    // The controls have different types, so the list needs its element type spelt out.
    for (QWidget* widget : std::initializer_list<QWidget*>{panel, bar, deep, label}) layout->addWidget(widget);
    TComponentRegistry registry(&form);
    registry.Add(panel, TextKind::AdvPanel);
    registry.Add(bar, TextKind::AdvProgressBar, "pbarProgress");
    registry.Add(deep, TextKind::AdvProgressBar, "pbarDeep");
    registry.Add(label, TextKind::HTMLabel, "labNote");

    LangText ru("ru");
    // This store is filled by hand instead of loaded, so its character set has to be given before
    // the walk hands it to the controls.
    ru.forms.charset = kCyrillicCharset;
    TextContainer& own = ru.forms["FrameThr"];
    own["pnlTask"] = TextElement("<b>" + kRuTask + "</b>", "", 0);
    own["pbarDeep"] = TextElement(kRuTask, "", 0);
    // A single space is a text in its own right and has to show, unlike an empty one.
    own["labNote"] = TextElement(" ", "", 12);
    ru.ApplyForm(registry).CollectForm(registry);

    EXPECT_EQ(panel->Caption(), "<b>" + kRuTaskScreen + "</b>");
    // Only the panel's caption is a text of the form. The label inside it keeps both its words and
    // its parent.
    EXPECT_EQ(body->text(), "Body");
    EXPECT_EQ(body->parent(), panel->Client());
    EXPECT_EQ(deep->format(), kRuTaskScreen);
    EXPECT_EQ(label->Html(), " ");
    for (QObject* object : {static_cast<QObject*>(panel), static_cast<QObject*>(bar), static_cast<QObject*>(label)})
        EXPECT_EQ(FontCharset(object), kCyrillicCharset);

    // What the store holds after the walk. The panel and the deep bar came in with img 0 and got
    // their kind's number, while the label's 12 was kept. Its name now ends in CR LF, because an
    // HTML label is collected line by line like a combo box.
    const struct {
        const char* key;
        std::string name;
        const char* desc;
        std::int32_t img;
    } stored[] = {
        {"pnlTask", "<b>" + kRuTask + "</b>", "The items", 134},
        {"pbarProgress", "%p%", "Progress of calculation process", 135},
        {"pbarDeep", kRuTask, "", 135},
        {"labNote", " \r\n", "", 12},
    };
    for (const auto& want : stored) {
        const TextElement* element = own.Find(want.key);
        ASSERT_NE(element, nullptr) << want.key;
        EXPECT_EQ(element->name, want.name) << want.key;
        EXPECT_EQ(element->desc, want.desc) << want.key;
        EXPECT_EQ(element->img, want.img) << want.key;
    }

    // An HTML label's lines, collected into a new element, leave img at 0.
    label->SetHtml("<b>Note</b>\r\nmore");
    TextElement fresh;
    // Components are counted from 0 in the order they were added, so 3 is the HTML label.
    CollectComponentTexts(fresh, registry.Component(3));
    EXPECT_EQ(fresh.name, "<b>Note</b>\r\nmore\r\n");
    EXPECT_EQ(fresh.img, 0);

    form.show();
    // The picture is only for looking at. Where the window is not exposed, or the file cannot be
    // written, the test still passes.
    if (QTest::qWaitForWindowExposed(&form)) {
        const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/special-kinds-ru.png");
        if (form.grab().save(path, "PNG")) std::cout << "special kinds picture: " << path.toStdString() << std::endl;
    }
}

// Controls linked to an action show the texts "Actions" gives it; an action
// with a caption and no hint stores an empty hint.
TEST(ComponentRegistry, LinkedControlsShowTheActionsStoredTexts)
{
    QWidget form;
    form.setObjectName("MainForm");
    TImageList images;
    TActionList list(&form, &images);
    auto* add = new TAction(&list, "actNewPallet");
    add->SetCaption("New");
    auto* go = new TAction(&list, "actGo");
    go->SetCaption("Go");
    auto* bar = new QToolBar(&form);
    auto* tool = new QToolButton(bar);
    tool->setObjectName("tbtnNewPallet");
    tool->setDefaultAction(add);
    auto* menu = new TMenuItem(&form, "mnTask");
    menu->SetCaption("&Task");
    auto* entry = new TMenuItem(&form, "mitmNewPallet");
    entry->SetAction(add);
    menu->Add(entry);
    auto* push = new QPushButton(&form);
    push->setObjectName("btnNewPallet");
    // A push button has no default action as a tool button has, so it is tied to the action by
    // this call.
    LinkToAction(push, add);
    TComponentRegistry registry(&form);
    registry.Add(tool, TextKind::ToolButton);
    registry.Add(menu, TextKind::MenuItem);
    registry.Add(entry, TextKind::MenuItem);
    registry.Add(push, TextKind::Button);
    registry.Add(add, TextKind::Action);
    registry.Add(go, TextKind::Action);

    LangText en("en");
    // Only the shared action has stored texts. The three controls linked to it must show them
    // without elements of their own.
    en.forms["Actions"]["actNewPallet"] = TextElement("&New pallet", "Add a pallet", 0);
    en.ApplyForm(registry).CollectForm(registry);

    EXPECT_EQ(add->Caption(), "&New pallet");
    EXPECT_EQ(tool->defaultAction()->text(), "&New pallet");
    EXPECT_EQ(tool->toolTip(), "Add a pallet");
    EXPECT_EQ(entry->Caption(), "&New pallet");
    EXPECT_EQ(push->text(), "&New pallet");
    EXPECT_EQ(push->toolTip(), "Add a pallet");
    EXPECT_EQ(LinkedAction(push), add);
    const TextContainer& own = en.forms["MainForm"];
    for (const char* key : {"tbtnNewPallet", "mitmNewPallet", "btnNewPallet"}) EXPECT_EQ(own.Find(key), nullptr) << key;
    ASSERT_NE(own.Find("mnTask"), nullptr);

    // The second action was not in the store, so it is learnt from its design caption, with an
    // empty hint instead of a copy of the caption.
    const TextElement* stored = en.forms["Actions"].Find("actGo");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name, "Go");
    EXPECT_EQ(stored->desc, "");
    EXPECT_EQ(stored->img, -1);

    // The link follows later changes, runs the action and can be undone.
    int runs = 0;
    add->OnExecute = [&](TAction*) { ++runs; };
    add->setEnabled(false);
    EXPECT_FALSE(push->isEnabled());
    add->setEnabled(true);
    push->click();
    EXPECT_EQ(runs, 1);
    // A null action undoes the link. The click that follows must leave the count at 1.
    LinkToAction(push, nullptr);
    EXPECT_EQ(LinkedAction(push), nullptr);
    push->click();
    EXPECT_EQ(runs, 1);
}

// From ru to en, where en has no element for the action: its design caption
// comes back and en stores it.
TEST(ComponentRegistry, AnotherLanguageWithoutTheActionPutsItsDesignCaptionBack)
{
    QWidget form;
    form.setObjectName("MainForm");
    TImageList images;
    TActionList list(&form, &images);
    auto* add = new TAction(&list, "actNewPallet");
    add->SetCaption("&New pallet");
    auto* tool = new QToolButton(&form);
    tool->setDefaultAction(add);
    TComponentRegistry registry(&form);
    registry.Add(add, TextKind::Action);

    LangText ru("ru");
    // The Russian caption covers the design one on screen, so only a remembered design caption can
    // bring it back.
    ru.forms["Actions"]["actNewPallet"] = TextElement(kRuTask, "", 0);
    ru.ApplyForm(registry).CollectForm(registry);
    ASSERT_EQ(add->Caption(), kRuTaskScreen);

    LangText en("en");
    // The operator creates the form's container, so en knows the form but has no elements for it
    // and nothing under Actions.
    en.forms["MainForm"];
    en.ApplyForm(registry).CollectForm(registry);
    EXPECT_EQ(add->Caption(), "&New pallet");
    EXPECT_EQ(tool->defaultAction()->text(), "&New pallet");
    ASSERT_NE(en.forms["Actions"].Find("actNewPallet"), nullptr);
    EXPECT_EQ(en.forms["Actions"].Find("actNewPallet")->name, "&New pallet");
    // The walk with en must not write into the store that was applied before it.
    EXPECT_EQ(ru.forms["Actions"].Find("actNewPallet")->name, kRuTask);
}
