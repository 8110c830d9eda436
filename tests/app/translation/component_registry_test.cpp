#include "app/translation/component_registry.h"

#include "app/lang/lang_text.h"
#include "app/platform/action.h"
#include "app/platform/image_list.h"
#include "app/platform/menu.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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
        tool->setDefaultAction(action);
        bar->addWidget(tool);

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
    void ApplyTexts(TextContainer& container) override { registry.SetFontCharset(container.charset); }

    TImageList images;
    TActionList actions;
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
    std::ofstream(folder + "/text.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<q6d_text lang=\"" << code
        << "\"><forms><section id=\"TestForm\"><header/><name/><footer/>" << elements
        << "</section></forms><tables/><others/><rep_hints/></q6d_text>\n";
    LangText lang(code);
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
    LangText ru = LoadLanguage(dir, "ru", Element("lblTask", kRuTask));
    TestForm form;
    ru.ApplyForm(form.registry).CollectForm(form.registry);

    EXPECT_EQ(form.label->text(), kRuTaskScreen);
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
    for (const auto& want : learnt) {
        const TextElement* element = own->Find(want.key);
        ASSERT_NE(element, nullptr) << want.key;
        EXPECT_EQ(element->name, want.name) << want.key;
        EXPECT_EQ(element->desc, want.desc) << want.key;
    }
    EXPECT_EQ(form.button->text(), "OK");
    EXPECT_EQ(form.tabs->tabText(0), "Main");
    EXPECT_EQ(form.sub->Caption(), "More");
    for (const char* key : {"N1", "tbtnGo", "actGo"}) EXPECT_EQ(own->Find(key), nullptr) << key;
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
    LangText en = LoadLanguage(dir, "en", Element("btnOk", "Yes"));
    TestForm form;
    ru.ApplyForm(form.registry).CollectForm(form.registry);
    ASSERT_EQ(form.label->text(), kRuTaskScreen);

    en.ApplyForm(form.registry).CollectForm(form.registry);
    EXPECT_EQ(form.label->text(), "Task");
    EXPECT_EQ(form.button->text(), "Yes");
    EXPECT_EQ(en.forms["TestForm"].Find("lblTask")->name, "Task");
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
    TextComponent& image = registry.Add(picture, TextKind::Image, "imgLogo");
    TextComponent& plain = registry.Add(panel, TextKind::Panel, "pnlTop");
    TextComponent& deleted = registry.Add(gone, TextKind::Label, "lblGone");
    delete gone;

    EXPECT_EQ(registry.Name(), "SomeLongFormName");
    EXPECT_EQ(image.Caption(), "");
    EXPECT_EQ(image.Hint(), "A picture");
    EXPECT_EQ(plain.Caption(), "Panel text");
    plain.SetCaption(kRuTask);
    EXPECT_EQ(panel->property(kPanelCaptionProperty).toString(), kRuTaskScreen);
    EXPECT_EQ(deleted.Kind(), TextKind::Other);
    EXPECT_EQ(deleted.Role(), TextRole::Neither);

    LangText lang("en");
    lang.CollectForm(registry);
    const TextContainer& own = lang.forms["SomeLong"];
    ASSERT_NE(own.Find("imgLogo"), nullptr);
    EXPECT_EQ(own.Find("imgLogo")->img, 33);
    EXPECT_EQ(own.Find("pnlTop")->name, kRuTask);
    EXPECT_EQ(own.Find("lblGone"), nullptr);
}
