/*
 * Builds and runs a dialog that edits the texts of two languages next to each other, straight in
 * the borrowed LangMulti. Selecting a tree node leads through treeLangChange to FillPanel, which
 * finds the entry by the node keys and the panel's language; edits go back by the same lookups
 * through editLangChange and chkLangClick. Filling a control sets off those same handlers, so the
 * selected node and the panel's language must already be the new ones when a fill starts. The
 * ticks in the tree are derived from the check flags in the store. Execute calls FormShow, which
 * rebuilds the tree, before the window opens.
 */
#include "app/translation/dlg_transl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <array>
#include <limits>
#include <utility>

#include "app/lang/help_builder.h"
#include "app/lang/lang.h"
#include "app/platform/html_tree.h"
#include "app/platform/modal.h"

TDlgTransl* DlgTransl = nullptr;

namespace {

// Passed to done() by the OK button. Closing the window by its title bar goes through QDialog's
// own reject and gives 0, so 2 comes from FormShow alone.
constexpr int kModalOk = 1;
constexpr int kModalCancel = 2;
// The top level of the tree, in display order. BuildTree dereferences what LangSection returns for
// each name, so a name added here must be known there too.
const std::array<const char*, 4> kSectionNames = {"forms", "tables", "others", "rep_hints"};
// How a CR shows in a memo.
constexpr char16_t kCrMark = u'\u240D';

// Texts cross between the store's encoding and Qt's through this pair. Codes and keys go through
// it as well, so a lookup with a string read from a widget must first pass through Stored.
QString Screen(const std::string& text) { return QString::fromStdString(LangMulti::ToUtf8(text)); }
std::string Stored(const QString& text) { return LangMulti::FromUtf8(text.toStdString()); }
// Paths are file names, not texts of a language.
QString ScreenPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string StoredPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The const_cast holds because LangSection just returns the address of a member and writes
// nothing; the result is const again, so callers can't insert through it.
const TextSection* ConstSection(const LangText& lang, const std::string& section)
{
    return LangSection(const_cast<LangText&>(lang), section);
}

// A help built with no pictures, when the editor was given none.
class NoHelpImages : public HelpImages {
public:
    std::int32_t Count() const override { return 0; }
    bool SaveBitmap(std::int32_t, const std::string&) const override { return false; }
};

// Names the widget and hands it back with its own type, so it can be created and named in one
// expression. The registry files a component under its objectName, so the name has to be set
// before textComponents.Add and ties the widget to its stored texts.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* hint)
{
    QLineEdit* edit = Named(new QLineEdit(parent), name);
    // The default limit would cut longer texts on show, and so in the store.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setToolTip(QString::fromLatin1(hint));
    return edit;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name, const char* hint)
{
    QPlainTextEdit* memo = Named(new QPlainTextEdit(parent), name);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setToolTip(QString::fromLatin1(hint));
    return memo;
}

}  // namespace

// Null for an unknown name, which callers pass on as "nothing found".
TextSection* LangSection(LangText& lang, const std::string& section)
{
    if (section == "forms") return &lang.forms;
    if (section == "tables") return &lang.tables;
    if (section == "others") return &lang.others;
    if (section == "rep_hints") return &lang.rep_hints;
    return nullptr;
}

// The subscript creates a missing container, so merely showing a key that one language lacks adds
// an empty entry to that language. Code that must leave the store as it is uses Find, as the InAll
// checks do.
TextContainer* GetLangContainer(LangMulti& langs, const char* code, const std::string& section,
                                const std::string& key)
{
    LangText* lang = langs.FindLanguage(code);
    if (!lang) return nullptr;
    TextSection* found = LangSection(*lang, section);
    return found ? &(*found)[key] : nullptr;
}

// An unknown code or section stops at the first step with null, before anything is inserted.
// Otherwise up to two entries may be created: the container and then the element in it.
TextElement* GetLangElement(LangMulti& langs, const char* code, const std::string& section,
                            const std::string& container, const std::string& key)
{
    TextContainer* found = GetLangContainer(langs, code, section, container);
    return found ? &(*found)[key] : nullptr;
}

bool IsContainerChecked(const TextContainer& container)
{
    for (const auto& [key, element] : container)
        if (!element.check) return false;
    return true;
}

void SetSectionChecked(TextSection& section, bool check)
{
    for (auto& [key, container] : section) SetContainerChecked(container, check);
}

void SetContainerChecked(TextContainer& container, bool check)
{
    for (auto& [key, element] : container) element.check = check;
}

// Looks at the containers each language has. One that a language lacks does not count against the
// section here, whereas IsContainerCheckedInAll answers false for it.
bool IsSectionCheckedInAll(const LangMulti& langs, const std::string& section)
{
    for (const LangText& lang : langs) {
        const TextSection* found = ConstSection(lang, section);
        if (!found) return false;
        for (const auto& [key, container] : *found)
            if (!IsContainerChecked(container)) return false;
    }
    return true;
}

// A container missing from one language makes the answer false, even if it is checked in the
// others. An empty one that exists passes, since it has no unchecked element.
bool IsContainerCheckedInAll(const LangMulti& langs, const std::string& section, const std::string& key)
{
    for (const LangText& lang : langs) {
        const TextSection* found = ConstSection(lang, section);
        const TextContainer* container = found ? found->Find(key) : nullptr;
        if (!container || !IsContainerChecked(*container)) return false;
    }
    return true;
}

// The element must exist and be checked in each language: with three languages, two checked
// entries and one missing give false.
bool IsElementCheckedInAll(const LangMulti& langs, const std::string& section, const std::string& container,
                           const std::string& key)
{
    for (const LangText& lang : langs) {
        const TextSection* found = ConstSection(lang, section);
        const TextContainer* texts = found ? found->Find(container) : nullptr;
        const TextElement* element = texts ? texts->Find(key) : nullptr;
        if (!element || !element->check) return false;
    }
    return true;
}

// Inverse of MemoStoredText. The stored text a, CR, LF, b shows as "a", the mark, a line break and
// "b"; reading the memo back turns the mark into CR and the break into LF, so the same four
// characters are stored.
QString MemoShownText(const std::string& stored)
{
    QString shown = Screen(stored);
    shown.replace(QChar(u'\r'), QChar(kCrMark));
    return shown;
}

// Expects the document's raw text, where breaks are Unicode separators and not LF. A mark typed by
// the user is stored as a CR too, just like one that came from the store.
std::string MemoStoredText(const QString& shown)
{
    QString text = shown;
    // Enter breaks a paragraph, Shift+Enter a line; both are stored as LF.
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    text.replace(QChar::LineSeparator, QChar(u'\n'));
    text.replace(QChar(kCrMark), QChar(u'\r'));
    return Stored(text);
}

// The order of the steps matters: widgets are created and named, then signals connected, then
// components registered, and last the current language is applied to the registered set. ApplyForm
// runs before CollectForm, so a stored window title wins over the built-in one, and the built-in
// one is entered where none is stored. The tree and the language boxes stay empty until FormShow.
TDlgTransl::TDlgTransl(LangMulti& langs, std::unique_ptr<const HelpImages> images, QWidget* owner)
    : QDialog(owner), langs_(langs), images_(std::move(images))
{
    // The registry's owner is this dialog, whose objectName keys its container in the store, so it
    // must be set before ApplyForm runs below.
    setObjectName(QStringLiteral("DlgTransl"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Text Constans Editor"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    resize(731, 466);

    treeLang = new THtmlTreeView(this, QStringLiteral("treeLang"), nullptr);
    // Builds one side and sets the member pointers through the reference parameters, as they hold
    // nothing usable before. The names come in a fixed order: 0 combo, 1 name, 2 description, 3
    // help, 4 minimum alert, 5 maximum alert, 6 check box. Both arrays below must keep it, or a
    // control would be registered under another's name.
    auto panel = [this](const char* name, QComboBox*& combo, QLineEdit*& editName, QPlainTextEdit*& memoDesc,
                        QPlainTextEdit*& memoHelp, QLineEdit*& editAMin, QLineEdit*& editAMax, QCheckBox*& chk,
                        const char* const names[7]) {
        QFrame* frame = Named(new QFrame(this), name);
        frame->setFixedWidth(264);
        // Hidden until a container or an element is selected; treeLangChange shows it.
        frame->hide();
        combo = Named(new QComboBox(frame), names[0]);
        editName = MakeEdit(frame, names[1], "Name of object");
        memoDesc = MakeMemo(frame, names[2], "Description (hint) of object");
        memoDesc->setFixedHeight(168);
        memoHelp = MakeMemo(frame, names[3], "Help about object");
        editAMin = MakeEdit(frame, names[4], "Alert about minimum value");
        editAMax = MakeEdit(frame, names[5], "Alert about maximum value.");
        chk = Named(new QCheckBox(QStringLiteral("This text constants are checked."), frame), names[6]);
        // A hidden control leaves no gap: the others stack from the top.
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(combo);
        layout->addWidget(editName);
        layout->addWidget(memoDesc);
        layout->addWidget(memoHelp, 1);
        layout->addWidget(editAMin);
        layout->addWidget(editAMax);
        layout->addWidget(chk);
        return frame;
    };
    static const char* const left[7] = {"comboLangL",    "editLangNameL", "memoLangDescL", "memoLangHelpL",
                                        "editLangAMinL", "editLangAMaxL", "chkLangL"};
    static const char* const right[7] = {"comboLangR",    "editLangNameR", "memoLangDescR", "memoLangHelpR",
                                         "editLangAMinR", "editLangAMaxR", "chkLangR"};
    pnlLangL = panel("pnlLangL", comboLangL, editLangNameL, memoLangDescL, memoLangHelpL, editLangAMinL,
                     editLangAMaxL, chkLangL, left);
    pnlLangR = panel("pnlLangR", comboLangR, editLangNameR, memoLangDescR, memoLangHelpR, editLangAMinR,
                     editLangAMaxR, chkLangR, right);

    pnlGenerateHelp = Named(new QFrame(this), "pnlGenerateHelp");
    pnlGenerateHelp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlGenerateHelp->setFixedHeight(24);
    editGeneratePath = Named(new QLineEdit(pnlGenerateHelp), "editGeneratePath");
    editGeneratePath->setText(ScreenPath(LangMulti::UserHelpFolder()));
    butGenerateHelp = Named(new QPushButton(QStringLiteral("Generate Help"), pnlGenerateHelp), "butGenerateHelp");
    butGenerateHelp->setFixedWidth(170);
    auto* helpRow = new QHBoxLayout(pnlGenerateHelp);
    helpRow->setContentsMargins(1, 1, 1, 1);
    helpRow->setSpacing(0);
    helpRow->addWidget(editGeneratePath, 1);
    helpRow->addWidget(butGenerateHelp);

    butOK = Named(new QPushButton(QStringLiteral("OK"), this), "butOK");
    butOK->setFixedHeight(29);
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPixelSize(13);
    bold.setBold(true);
    butOK->setFont(bold);
    butOK->setDefault(true);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(treeLang, 1);
    top->addWidget(pnlLangL);
    top->addWidget(pnlLangR);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(pnlGenerateHelp);
    layout->addWidget(butOK);

    treeLang->OnChange = [this](THtmlTreeView*, THtmlTreeNode* node) { treeLangChange(node); };
    treeLang->OnCheckBoxClick = [this](THtmlTreeView*, THtmlTreeNode* node, bool state) {
        treeLangCheckBoxClick(node, state);
    };
    // User choices only: BuildTree selects the languages without a fill.
    for (QComboBox* box : {comboLangL, comboLangR})
        connect(box, &QComboBox::activated, this, [this, box] { comboLangChange(box); });
    // The text handlers also run on fills, which write back what they show.
    for (QLineEdit* edit : {editLangNameL, editLangNameR, editLangAMinL, editLangAMinR, editLangAMaxL, editLangAMaxR})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { editLangChange(edit); });
    // Each connection captures its own control, so one handler can serve them all and still know
    // which text changed.
    for (QPlainTextEdit* memo : {memoLangDescL, memoLangDescR, memoLangHelpL, memoLangHelpR})
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { editLangChange(memo); });
    for (QCheckBox* chk : {chkLangL, chkLangR})
        connect(chk, &QCheckBox::toggled, this, [this, chk] { chkLangClick(chk); });
    connect(butGenerateHelp, &QPushButton::clicked, this, [this] { butGenerateHelpClick(); });
    connect(butOK, &QPushButton::clicked, this, [this] { butOKClick(); });

    textComponents.Add(treeLang, TextKind::HTMLTreeview);
    textComponents.Add(pnlLangL, TextKind::Panel);
    textComponents.Add(pnlLangR, TextKind::Panel);
    for (QComboBox* box : {comboLangL, comboLangR}) textComponents.Add(box, TextKind::ComboBox);
    for (QLineEdit* edit : {editLangNameL, editLangNameR}) textComponents.Add(edit, TextKind::Edit);
    for (QPlainTextEdit* memo : {memoLangDescL, memoLangDescR, memoLangHelpL, memoLangHelpR})
        textComponents.Add(memo, TextKind::Memo);
    for (QLineEdit* edit : {editLangAMinL, editLangAMinR, editLangAMaxL, editLangAMaxR})
        textComponents.Add(edit, TextKind::Edit);
    for (QCheckBox* chk : {chkLangL, chkLangR}) textComponents.Add(chk, TextKind::CheckBox);
    textComponents.Add(pnlGenerateHelp, TextKind::Panel);
    textComponents.Add(editGeneratePath, TextKind::Edit);
    for (QPushButton* button : {butGenerateHelp, butOK}) textComponents.Add(button, TextKind::Button);

    // The manager always holds a language; the guard keeps an empty list safe.
    if (langs_.current >= 0 && static_cast<std::size_t>(langs_.current) < langs_.size())
        langs_[static_cast<std::size_t>(langs_.current)].ApplyForm(textComponents).CollectForm(textComponents);
    // Set last, once the dialog is complete. If a second editor is created, the pointer moves to
    // that one.
    DlgTransl = this;
}

TDlgTransl::~TDlgTransl()
{
    // With two editors, destroying the older one must leave the pointer to the newer one alone.
    if (DlgTransl == this) DlgTransl = nullptr;
}

int TDlgTransl::Execute()
{
    FormShow();
    // FormShow leaves this result when there is no language to edit; the window is then not opened
    // at all.
    if (result() == kModalCancel) return kModalCancel;
    return ShowModal(*this);
}

void TDlgTransl::FormShow()
{
    // Clears the result of an earlier run. Without it, a cancel set for an empty list would still
    // stand after languages were added, and Execute would refuse to open.
    setResult(0);
    treeLang->clear();
    comboLangL->clear();
    comboLangR->clear();
    for (const LangText& lang : langs_) {
        comboLangL->addItem(Screen(lang.code));
        comboLangR->addItem(Screen(lang.code));
    }
    if (langs_.empty()) {
        setResult(kModalCancel);
        return;
    }
    // Starts with the first two languages. A single language is shown on both sides, and then both
    // panels edit the same entries.
    BuildTree(langs_[0], langs_.size() == 1 ? langs_[0] : langs_[1]);
}

void TDlgTransl::butOKClick() { done(kModalOk); }

// Reads the raw key bytes that AddKeyNode put in the user role, not the label, which is converted
// and escaped: the key "a<b" has the label "a&lt;b" and would not be found by it. A null node
// gives an empty key.
std::string TDlgTransl::NodeKey(const QTreeWidgetItem* node)
{
    return node ? node->data(0, Qt::UserRole).toByteArray().toStdString() : std::string();
}

// Counts the ancestors: 0 for a section, 1 for a container, 2 for an element. Null also gives 0,
// so a caller that must tell it from a section tests for null first.
int TDlgTransl::NodeLevel(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* up = node ? node->parent() : nullptr; up; up = up->parent()) ++level;
    return level;
}

// A null parent makes a top-level node. The tick is set after the node has joined the tree.
THtmlTreeNode* TDlgTransl::AddKeyNode(THtmlTreeNode* parent, const std::string& key, bool checked)
{
    // The label is HTML: a key is shown escaped and kept as it is beside it.
    auto* node = new THtmlTreeNode(Screen(key).toHtmlEscaped(), -1);
    node->setData(0, Qt::UserRole, QByteArray::fromStdString(key));
    node->SetSwitchKind(THtmlTreeNode::Switch::CheckBox);
    treeLang->AddNode(parent, node);
    treeLang->SetSwitch(node, checked);
    return node;
}

void TDlgTransl::BuildTree(LangText& left, LangText& right)
{
    // The match is exact and case-sensitive, so codes that differ in case stay apart. A code not
    // found gives index -1, which PanelCode reports as empty.
    comboLangL->setCurrentIndex(comboLangL->findText(Screen(left.code), Qt::MatchExactly | Qt::MatchCaseSensitive));
    comboLangR->setCurrentIndex(comboLangR->findText(Screen(right.code), Qt::MatchExactly | Qt::MatchCaseSensitive));
    for (const char* name : kSectionNames) {
        THtmlTreeNode* node = AddKeyNode(nullptr, name, false);
        // A section's tick covers all languages, while the nodes added under it start from the two
        // languages passed in.
        RefreshNodeCheck(node, false, false);
        AddContainerNodes(node, *LangSection(right, name), *LangSection(left, name));
    }
}

// Adds the union of both sides' keys: first those of the right side, then those found on the left
// alone. With right {a, b} and left {b, c} the nodes are a, b, c; a and c start unticked because
// one side lacks them, and b is ticked if both sides are fully checked.
void TDlgTransl::AddContainerNodes(THtmlTreeNode* node, const TextSection& right, const TextSection& left)
{
    static const TextContainer kEmpty;
    for (const auto& [key, container] : right) {
        const TextContainer* other = left.Find(key);
        THtmlTreeNode* child =
            AddKeyNode(node, key, other && IsContainerChecked(container) && IsContainerChecked(*other));
        AddElementNodes(child, container, other ? *other : kEmpty);
    }
    for (const auto& [key, container] : left) {
        if (right.Find(key)) continue;
        AddElementNodes(AddKeyNode(node, key, false), kEmpty, container);
    }
}

// The same union as for containers, one level down. kEmpty stands in for a side without the
// container, so its elements all start unticked.
void TDlgTransl::AddElementNodes(THtmlTreeNode* node, const TextContainer& right, const TextContainer& left)
{
    for (const auto& [key, element] : right) {
        const TextElement* other = left.Find(key);
        AddKeyNode(node, key, other && element.check && other->check);
    }
    for (const auto& [key, element] : left)
        if (!right.Find(key)) AddKeyNode(node, key, false);
}

// Turns the shown code back into the store's encoding for the lookup. Empty means no language is
// chosen, and both panel lookups then return null without touching the store.
std::string TDlgTransl::PanelCode(QWidget* panel) const
{
    const QComboBox* box = panel == pnlLangL ? comboLangL : comboLangR;
    return box->currentIndex() < 0 ? std::string() : Stored(box->currentText());
}

// Null unless the node is a container. This lets editLangChange try the container first and fall
// through to the element.
TextContainer* TDlgTransl::GetPanelContainer(QTreeWidgetItem* node, QWidget* panel)
{
    if (!node || NodeLevel(node) != 1 || PanelCode(panel).empty()) return nullptr;
    return GetLangContainer(langs_, PanelCode(panel).c_str(), NodeKey(node->parent()), NodeKey(node));
}

// From level 2 on, both a parent and a grandparent exist, so the container and section keys can be
// read without further tests.
TextElement* TDlgTransl::GetPanelElement(QTreeWidgetItem* node, QWidget* panel)
{
    if (!node || NodeLevel(node) < 2 || PanelCode(panel).empty()) return nullptr;
    const QTreeWidgetItem* container = node->parent();
    return GetLangElement(langs_, PanelCode(panel).c_str(), NodeKey(container->parent()), NodeKey(container),
                          NodeKey(node));
}

// Each setter here may fire a change handler that looks up the tree's selected node, not the one
// given. The node must therefore be the selected one, or its texts would be written into another
// entry. For a container, the description and help memos carry its header and footer.
void TDlgTransl::FillPanel(QTreeWidgetItem* node, QWidget* panel)
{
    const bool leftSide = panel == pnlLangL;
    QLineEdit* name = leftSide ? editLangNameL : editLangNameR;
    QPlainTextEdit* desc = leftSide ? memoLangDescL : memoLangDescR;
    QPlainTextEdit* help = leftSide ? memoLangHelpL : memoLangHelpR;
    QLineEdit* amin = leftSide ? editLangAMinL : editLangAMinR;
    QLineEdit* amax = leftSide ? editLangAMaxL : editLangAMaxR;
    QCheckBox* chk = leftSide ? chkLangL : chkLangR;
    // Null becomes -1 so that it is not taken for a section; neither branch then applies.
    const int level = node ? NodeLevel(node) : -1;
    if (level == 1) {
        if (TextContainer* container = GetPanelContainer(node, panel)) {
            // The handlers write back into the entry: take copies first.
            const std::string header = container->header, footer = container->footer;
            desc->setPlainText(MemoShownText(header));
            help->setPlainText(MemoShownText(footer));
        }
    } else if (level >= 2) {
        if (TextElement* element = GetPanelElement(node, panel)) {
            // The handlers write to this element while its fields are being shown, so a copy keeps
            // the values steady through the whole fill.
            const TextElement shown = *element;
            name->setText(Screen(shown.name));
            desc->setPlainText(MemoShownText(shown.desc));
            help->setPlainText(MemoShownText(shown.help));
            amin->setText(Screen(shown.amin));
            amax->setText(Screen(shown.amax));
            chk->setChecked(shown.check);
        }
    }
}

void TDlgTransl::treeLangChange(THtmlTreeNode* node)
{
    if (!node) return;
    const int level = NodeLevel(node);
    if (level == 0) {
        pnlLangL->hide();
        pnlLangR->hide();
        return;
    }
    const bool element = level >= 2;
    // The casts give the braced list a single type, which a range loop over mixed pointer types
    // needs. A container has no name, alerts or check flag of its own, so these controls disappear
    // for it and the memos stay.
    for (QWidget* control : {static_cast<QWidget*>(editLangNameL), static_cast<QWidget*>(editLangNameR),
                             static_cast<QWidget*>(editLangAMinL), static_cast<QWidget*>(editLangAMinR),
                             static_cast<QWidget*>(editLangAMaxL), static_cast<QWidget*>(editLangAMaxR),
                             static_cast<QWidget*>(chkLangL), static_cast<QWidget*>(chkLangR)})
        control->setVisible(element);
    pnlLangL->show();
    pnlLangR->show();
    FillPanel(node, pnlLangL);
    FillPanel(node, pnlLangR);
}

// The box already holds the new choice, so FillPanel reads the new language. The tree is not
// rebuilt: its keys remain those that BuildTree found.
void TDlgTransl::comboLangChange(QComboBox* box)
{
    QTreeWidgetItem* node = treeLang->Selected();
    if (!node) return;
    if (box == comboLangL) FillPanel(node, pnlLangL);
    else if (box == comboLangR) FillPanel(node, pnlLangR);
}

// Also runs when FillPanel changes the tick, and then writes the same value back.
void TDlgTransl::chkLangClick(QCheckBox* box)
{
    langs_.modified = true;
    QTreeWidgetItem* node = treeLang->Selected();
    if (!node) return;
    if (TextElement* element = GetPanelElement(node, box == chkLangL ? pnlLangL : pnlLangR))
        element->check = box->isChecked();
    // A change to one element can alter the ticks of its container and section, so the refresh
    // climbs; an element has no children to descend to.
    RefreshNodeCheck(node, true, false);
}

void TDlgTransl::treeLangCheckBoxClick(THtmlTreeNode* node, bool state)
{
    langs_.modified = true;
    if (!node) return;
    if (ShowMessage(this, QStringLiteral("Are you sure?"),
                    QStringLiteral("Do you want check/unckeck all subelements for all languages?"), TMsgIcon::Question,
                    TMsgButtons::YesNo) != TMsgAnswer::Yes) {
        // The box has already flipped when the question appears, so a refusal turns it back.
        treeLang->SetSwitch(node, !state);
        return;
    }
    const int level = NodeLevel(node);
    const std::string key = NodeKey(node);
    // A section has no parent and gets an empty key here, which its branch below doesn't use.
    const std::string parent = NodeKey(node->parent());
    const std::string grand = level >= 2 ? NodeKey(node->parent()->parent()) : std::string();
    // Codes first: a lookup may insert, but never into the list itself.
    std::vector<std::string> codes;
    for (const LangText& lang : langs_) codes.push_back(lang.code);
    for (const std::string& code : codes) {
        LangText* lang = langs_.FindLanguage(code);
        if (!lang) continue;
        if (level == 0) {
            if (TextSection* section = LangSection(*lang, key)) SetSectionChecked(*section, state);
        } else if (level == 1) {
            // The lookup inserts the container into a language that lacks it. For an element, the
            // branch below does the same and then sets the flag, so ticking one that exists in two
            // of three languages leaves it present and checked in all three.
            if (TextContainer* container = GetLangContainer(langs_, code.c_str(), parent, key))
                SetContainerChecked(*container, state);
        } else if (TextElement* element = GetLangElement(langs_, code.c_str(), grand, parent, key)) {
            element->check = state;
        }
    }
    THtmlTreeNode* selected = treeLang->Selected();
    if (!selected) return;
    // The flags changed in the store behind the panels' backs, so the selected entry is read again
    // on both sides before the ticks around it are refreshed.
    FillPanel(selected, pnlLangL);
    FillPanel(selected, pnlLangR);
    RefreshNodeCheck(selected, true, true);
}

// Takes the tick from the check flags in the store, not from the child nodes, so the order of the
// refreshes doesn't matter.
void TDlgTransl::RefreshNodeCheck(QTreeWidgetItem* node, bool up, bool down)
{
    auto* htmlNode = dynamic_cast<THtmlTreeNode*>(node);
    if (!htmlNode) return;
    const int level = NodeLevel(node);
    bool checked = false;
    if (level == 0) checked = IsSectionCheckedInAll(langs_, NodeKey(node));
    else if (level == 1) checked = IsContainerCheckedInAll(langs_, NodeKey(node->parent()), NodeKey(node));
    else
        checked = IsElementCheckedInAll(langs_, NodeKey(node->parent()->parent()), NodeKey(node->parent()),
                                        NodeKey(node));
    treeLang->SetSwitch(htmlNode, checked);
    // Going up passes down as false, and going down passes up as false. With both set, parent and
    // child would call each other without end.
    if (up && node->parent()) RefreshNodeCheck(node->parent(), true, false);
    if (down)
        for (int i = 0; i < node->childCount(); ++i) RefreshNodeCheck(node->child(i), false, true);
}

void TDlgTransl::butGenerateHelpClick()
{
    static const NoHelpImages kNoImages;
    // The folder is read from the edit at each click, so a path typed by the user takes effect
    // without being saved first.
    langs_.GenerateHelp(StoredPath(editGeneratePath->text()), "", images_ ? *images_ : kNoImages, helpOrder);
}

// Finds the sender's row in the table, then writes its text to the field for the selected kind of
// node. It runs on user edits and on fills alike, and marks the languages modified in both cases.
void TDlgTransl::editLangChange(QObject* sender)
{
    langs_.modified = true;
    QTreeWidgetItem* node = treeLang->Selected();
    if (!node) return;
    // Pointers to members choose the field to write. A null containerField also means that the
    // control is a QLineEdit, and a set one that it is a QPlainTextEdit; the casts below rely on
    // this.
    struct Row {
        QObject* control;
        QWidget* panel;
        std::string TextElement::*elementField;
        std::string TextContainer::*containerField;
    };
    const std::array<Row, 10> rows = {{
        {editLangNameL, pnlLangL, &TextElement::name, nullptr},
        {editLangNameR, pnlLangR, &TextElement::name, nullptr},
        {memoLangDescL, pnlLangL, &TextElement::desc, &TextContainer::header},
        {memoLangDescR, pnlLangR, &TextElement::desc, &TextContainer::header},
        {memoLangHelpL, pnlLangL, &TextElement::help, &TextContainer::footer},
        {memoLangHelpR, pnlLangR, &TextElement::help, &TextContainer::footer},
        {editLangAMinL, pnlLangL, &TextElement::amin, nullptr},
        {editLangAMinR, pnlLangR, &TextElement::amin, nullptr},
        {editLangAMaxL, pnlLangL, &TextElement::amax, nullptr},
        {editLangAMaxR, pnlLangR, &TextElement::amax, nullptr},
    }};
    const Row* row = nullptr;
    for (const Row& candidate : rows)
        if (candidate.control == sender) row = &candidate;
    if (!row) return;
    if (!row->containerField) {
        // With a container selected there is no element, so the lookup gives null and the text is
        // dropped.
        if (TextElement* element = GetPanelElement(node, row->panel))
            element->*row->elementField = Stored(static_cast<QLineEdit*>(sender)->text());
        return;
    }
    // The raw text keeps non-breaking spaces, which toPlainText would turn into plain ones, and
    // gives the separators MemoStoredText expects.
    const std::string text = MemoStoredText(static_cast<QPlainTextEdit*>(sender)->document()->toRawText());
    // The container lookup is null for an element, so the same memo then writes desc or help
    // instead of header or footer.
    if (TextContainer* container = GetPanelContainer(node, row->panel)) container->*row->containerField = text;
    else if (TextElement* element = GetPanelElement(node, row->panel)) element->*row->elementField = text;
}

void TDlgTransl::CollectTexts(TextContainer& container)
{
    container.name = "-";
    CollectWindowTitle(*this, container);
}

void TDlgTransl::ApplyTexts(TextContainer& container)
{
    container.name = "-";
    ApplyWindowTitle(*this, container);
    // The list type is spelled out because the controls have different pointer types. The tree and
    // the frames are not in it and get no character set here.
    for (QObject* control :
         std::initializer_list<QObject*>{comboLangL, editLangNameL, memoLangHelpL, editLangAMaxL, editLangAMinL, chkLangL,
                                         memoLangDescL, comboLangR, editLangNameR, memoLangHelpR, editLangAMaxR,
                                         editLangAMinR, chkLangR, memoLangDescR, editGeneratePath, butGenerateHelp,
                                         butOK})
        ::SetFontCharset(control, container.charset);
}
