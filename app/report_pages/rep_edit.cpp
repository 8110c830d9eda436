// The report page's editing of its template: the tree's switches, the
// template editor and its keyword list, showing and hiding the tree and
// the editor, and the undo actions all of them record.
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <algorithm>

#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_combo.h"
#include "app/platform/splitter.h"
#include "app/report_pages/rep_frame.h"
#include "app/report_pages/rep_host.h"
#include "app/report_pages/rep_undo.h"
#include "core/storage.h"

using KESL::Q6D::ReportBase;

namespace {

// The window's modified state: a report page changed.
constexpr std::uint8_t kReportChanged = 5;
// What a tree or an editor of no size opens to.
constexpr int kOpenedSize = 100;
// The tag an item begins with ends at its first blank.
constexpr QChar kBlank = QLatin1Char(' ');

// Null without a host or while the host's undo lock is set; the callers then make their change
// without recording it.
URManager* RecordingHistory()
{
    IRepHost* host = RepHost();
    return host && !host->RepUndoLock() ? &host->RepUndo() : nullptr;
}

// The field an item of the template list stands for: its text from
// position 3 up to the first "</b>"; empty without one.
std::string ItemField(const QString& item)
{
    // In "<b>name</b>" the end tag is at 7, so four characters from position 3 give "name". The
    // max keeps an end tag before position 3 from giving a negative length, as mid with -1 would
    // return the whole rest.
    const qsizetype end = item.indexOf(QStringLiteral("</b>"));
    if (end < 0) return {};
    return TGridView::EngineText(item.mid(3, std::max<qsizetype>(end - 3, 0)));
}

}  // namespace

// --- nodes and fields ----------------------------------------------------

THtmlTreeNode* TFrameRep::FindNodeByData(std::int32_t value) const
{
    // The first node with the value wins; null when there is none.
    for (THtmlTreeNode* node : treeReport->Nodes()) {
        if (node->Category() == value) return node;
    }
    return nullptr;
}

Ptr<KESL::StorageData> TFrameRep::GetTemplateField(const Ptr<ReportBase>& given) const
{
    // A null argument stands for the selected node's section. The field's name comes from the
    // combo's current entry in either case, so the combo has to list that section's fields by
    // then.
    const Ptr<ReportBase> section = given ? given : GetSectionForNode(treeReport->Selected());
    if (!section) return {};
    const std::string name = ItemField(comboTemplate->currentText());
    if (name.empty()) return {};
    Ptr<KESL::StorageData> field = section->GetField(name);
    // Only string fields are handed out, so the callers use StringValue and SetStringValue without
    // a check of their own.
    if (!field || field->Type() != KESL::stString) return {};
    return field;
}

MemoURVal TFrameRep::EditorState(const Ptr<ReportBase>& section, const std::string& field) const
{
    // Lines and columns count from 0, as the text document counts its blocks and positions.
    const QTextCursor caret = memoTemplate->textCursor();
    MemoURVal state;
    state.column = caret.positionInBlock();
    state.line = caret.blockNumber();
    // The raw text keeps no-break spaces; its paragraphs are the lines.
    state.text =
        TGridView::EngineText(memoTemplate->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
    state.section = section;
    state.field = field;
    return state;
}

void TFrameRep::FillEditor(const std::string& text)
{
    // setPlainText raises textChanged; the flag makes memoTemplateChange return at once, so that
    // filling the editor is not recorded as an edit.
    editorFilling = true;
    memoTemplate->setPlainText(TGridView::ScreenText(text));
    editorFilling = false;
}

bool TFrameRep::SelectTemplate(const Ptr<ReportBase>& section, const std::string& field)
{
    // On false the selection may still have moved: the node is selected before the combo is
    // searched, and the field may be absent from the combo.
    if (!section) return false;
    THtmlTreeNode* found = nullptr;
    for (THtmlTreeNode* node : treeReport->Nodes()) {
        if (GetSectionForNode(node) == section && section->GetField(field)) {
            found = node;
            break;
        }
    }
    if (!found) return false;
    treeReport->SelectNode(found);
    for (int i = 0; i < comboTemplate->count(); ++i) {
        if (ItemField(comboTemplate->itemText(i)) == field) {
            // Chosen from code: the combo's change is the user's only.
            comboTemplate->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool TFrameRep::RestoreEditorState(const MemoURVal& state)
{
    // The target has to be chosen before the text is set, because memoTemplateChange writes into
    // the field that the tree and the combo name at that moment. In the other order the text would
    // land in the field chosen before.
    if (!SelectTemplate(state.section, state.field)) return false;
    // Taken as an edit: the text goes into the chosen field.
    memoTemplate->setPlainText(TGridView::ScreenText(state.text));
    QTextDocument* document = memoTemplate->document();
    // A state may name a line the text does not have; the last line takes the caret then.
    QTextBlock block = document->findBlockByNumber(state.line);
    if (!block.isValid()) block = document->lastBlock();
    QTextCursor caret(block);
    // A block's length counts its paragraph separator: "abc" has length 4, so column 9 is clamped
    // to 3, the end of the line.
    caret.setPosition(block.position() + std::clamp(state.column, 0, std::max(block.length() - 1, 0)));
    memoTemplate->setTextCursor(caret);
    // The text change was handled before the caret was placed, so the caret noted then is
    // replaced.
    lastEditorState.column = caret.positionInBlock();
    lastEditorState.line = caret.blockNumber();
    return true;
}

void TFrameRep::SetReportChanged()
{
    // Without a host the page still marks itself changed and schedules the rebuild. The callers
    // here change the template first and call this last.
    if (IRepHost* host = RepHost()) host->RepModified(kReportChanged);
    changed = true;
    ScheduleRebuild();
}

// --- switches ------------------------------------------------------------

void TFrameRep::treeReportCheckBoxClick(QObject*, THtmlTreeNode* node, bool checked)
{
    if (!report) return;
    const Ptr<ReportBase> section = GetSectionForNode(node);
    if (!section) return;
    // Recorded before the section changes, and by the node's id, not its pointer.
    if (URManager* history = RecordingHistory()) history->Add(new URActRepCheckBox(this, NodeId(node), checked));
    section->show = checked;
    SetReportChanged();
}

void TFrameRep::treeReportRadioClick(QObject*, THtmlTreeNode* node)
{
    if (!report || !node) return;
    const TreeNodeID id = NodeId(node);
    KESL::Short* value = nullptr;
    int offset = 0;
    // The stored value is the node's id less its group's offset, 3 for the level and 10 for the
    // direction. The ids in each range therefore have to stay consecutive and in step with these
    // offsets; a node outside both ranges changes nothing.
    if (id >= tnPlanes && id <= tnZLayers) {
        value = &report->steps_level;
        offset = 3;
    } else if (id >= tnXDirection && id <= tnZDirection) {
        value = &report->steps_dir;
        offset = 10;
    } else {
        return;
    }
    // The value in force before the choice, kept whether a node stands for it or not.
    if (URManager* history = RecordingHistory()) history->Add(new URActRepRadioBox(this, *value, id));
    *value = static_cast<KESL::Short>(id - offset);
    SetReportChanged();
}

// --- the editor ----------------------------------------------------------

void TFrameRep::ConnectEditor()
{
    // The editor's own history would take the keys of the window's one.
    memoTemplate->setUndoRedoEnabled(false);
    connect(memoTemplate, &QPlainTextEdit::textChanged, this, [this] { memoTemplateChange(memoTemplate); });
    // Keys arrive at the editor and mouse buttons at its viewport, so both are watched.
    memoTemplate->installEventFilter(this);
    memoTemplate->viewport()->installEventFilter(this);
    // The user's choice only; choosing from code raises nothing.
    connect(comboTemplate, &QComboBox::activated, this, [this] { comboTemplateChange(comboTemplate); });
    connect(listKeywords, &QListWidget::itemDoubleClicked, this, [this] { listKeywordsEnter(listKeywords); });
    listKeywords->installEventFilter(this);
    pnlComboTemplate->installEventFilter(this);
}

bool TFrameRep::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((watched == memoTemplate || watched == memoTemplate->viewport()) &&
        (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        // The filter runs before the editor handles the event, so a key or a press notes the caret
        // as it stood before, and a release notes where the press and the drag left it. The event
        // then goes on to the editor.
        memoTemplateCaret(watched);
    } else if (watched == listKeywords && type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        QChar character;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            character = QChar(13);
        else if (!key->text().isEmpty())
            character = key->text().at(0);
        if (character == QChar(13) || character == kBlank) {
            listKeywordsKeyPress(watched, character);
            // Reported as handled, so that the list does not also act on the key.
            return true;
        }
    } else if (watched == pnlComboTemplate && type == QEvent::Resize) {
        pnlComboTemplateResize(watched);
    }
    return QWidget::eventFilter(watched, event);
}

void TFrameRep::treeReportChange(QObject*, THtmlTreeNode* node)
{
    const Ptr<ReportBase> section = GetSectionForNode(node);
    // Held over the whole refill: clear raises textChanged too, and memoTemplateChange would
    // otherwise store the empty text in the chosen field and record that as an edit.
    editorFilling = true;
    memoTemplate->clear();
    FillTemplateList(section);
    FillKeywordList(section);
    if (section) {
        // Looked up after the lists are filled, because GetTemplateField takes the name from the
        // combo's current entry. Without a string field the editor stays empty and lastEditorState
        // keeps its old content.
        if (const Ptr<KESL::StorageData> field = GetTemplateField(section)) {
            memoTemplate->setPlainText(TGridView::ScreenText(field->StringValue()));
            lastEditorState = EditorState(section, field->Name());
        }
    }
    editorFilling = false;
}

void TFrameRep::comboTemplateChange(QObject*)
{
    const Ptr<ReportBase> section = GetSectionForNode(treeReport->Selected());
    const Ptr<KESL::StorageData> field = GetTemplateField(section);
    if (!field) return;
    FillEditor(field->StringValue());
    // Noted after the fill, so the state holds the new field's text and caret when the next edit
    // comes.
    lastEditorState = EditorState(section, field->Name());
}

void TFrameRep::memoTemplateChange(QObject*)
{
    if (editorFilling) return;
    const Ptr<ReportBase> section = GetSectionForNode(treeReport->Selected());
    const Ptr<KESL::StorageData> field = GetTemplateField(section);
    if (!field) return;
    const std::string name = field->Name();
    MemoURVal state = EditorState(section, name);
    // The action is made while the field and lastEditorState still hold what they held before the
    // edit; both are replaced only afterwards.
    if (URManager* history = RecordingHistory()) history->Add(new URActRepTempl(this, state));
    field->SetStringValue(state.text);
    lastEditorState = std::move(state);
    // Only the report's own name renews the captions; a field called "name" in another section
    // does not.
    if (name == "name" && section == Ptr<ReportBase>(report)) UpdateCaptions();
    SetReportChanged();
}

void TFrameRep::memoTemplateCaret(QObject*)
{
    // Only the caret is renewed; text, section and field stay those of the last fill or edit.
    const QTextCursor caret = memoTemplate->textCursor();
    lastEditorState.column = caret.positionInBlock();
    lastEditorState.line = caret.blockNumber();
}

void TFrameRep::listKeywordsEnter(QObject*)
{
    const QListWidgetItem* item = listKeywords->currentItem();
    if (!item) return;
    const QString text = item->text();
    // An entry "abc more words" inserts "abc"; one without a blank is inserted whole.
    const qsizetype blank = text.indexOf(kBlank);
    // One edit, in place of the selection.
    memoTemplate->textCursor().insertText(blank < 0 ? text : text.left(blank));
}

void TFrameRep::listKeywordsKeyPress(QObject* sender, QChar key)
{
    if (key == QChar(13) || key == kBlank) listKeywordsEnter(sender);
}

// --- showing and hiding --------------------------------------------------

void TFrameRep::ShowTreeColumn()
{
    // The splitter can drag the tree to width 0, where show alone would bring up nothing to see.
    if (treeReport->width() == 0) treeReport->setFixedWidth(kOpenedSize);
    treeReport->show();
    // The row's layout puts the bar right of the tree.
    splitterTree->show();
    toolRTemplTree->setChecked(true);
}

void TFrameRep::ToggleTree()
{
    // A tree of width 0 counts as hidden, so the button opens it. Hiding the tree takes the editor
    // along, and showing it again does not bring the editor back.
    if (!treeReport->isHidden() && treeReport->width() != 0) {
        treeReport->hide();
        splitterTree->hide();
        pnlEditReport->hide();
        splitterEdit->hide();
        toolRTemplTree->setChecked(false);
        toolRTemplEdit->setChecked(false);
    } else {
        ShowTreeColumn();
    }
}

void TFrameRep::ToggleEditor()
{
    // Closing the editor leaves the tree as it is, while opening it opens the tree too, whose
    // selection decides what is edited. An expanded height of 0 counts as closed and is raised to
    // 100.
    if (!pnlEditReport->isHidden() && pnlEditReport->ExpandedHeight() != 0) {
        pnlEditReport->hide();
        splitterEdit->hide();
        toolRTemplEdit->setChecked(false);
    } else {
        if (pnlEditReport->ExpandedHeight() == 0) pnlEditReport->SetHeight(kOpenedSize);
        pnlEditReport->show();
        splitterEdit->show();
        toolRTemplEdit->setChecked(true);
        ShowTreeColumn();
    }
}

void TFrameRep::pnlEditReportClose(TCaptionPanel*)
{
    // Only the bar and the button are brought in line here; the panel itself is not touched.
    splitterEdit->hide();
    toolRTemplEdit->setChecked(false);
}

void TFrameRep::pnlComboTemplateResize(QObject*)
{
    // The combo is placed by hand to fill its panel, so it has to follow each resize that
    // eventFilter reports.
    comboTemplate->setGeometry(0, 0, pnlComboTemplate->width(), pnlComboTemplate->height());
}
