/*
 * Gives language code one way to read and write the texts of Qt objects of many classes. Each
 * registered object is wrapped together with a text kind, which picks the Qt property behind its
 * caption and main text; where the object is not of the class its kind needs, reading gives an
 * empty text and writing does nothing. Texts are converted between Qt's Unicode and windows-1251
 * on the way in and out. A wrapper also keeps the texts its object had at registration, so those
 * must be in place before the object is added.
 */
#include "app/translation/component_registry.h"

#include "app/platform/action.h"
#include "app/platform/caption_panel.h"
#include "app/platform/html_label.h"
#include "app/platform/menu.h"
#include "io/cp1251.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVariant>
#include <algorithm>

namespace {

// Screen and Store are opposite conversions. A text survives the trip through both only if
// windows-1251 has all its characters.
QString Screen(const std::string& text) { return QString::fromStdString(KESL::Cp1251ToUtf8(text)); }
std::string Store(const QString& text) { return KESL::Utf8ToCp1251(text.toStdString()); }

// Asked in the default branches below, since kinds matched through IsKind cannot be written as
// case labels.
bool IsActionKind(TextKind kind) { return IsKind(kind, TextKind::CustomAction); }

// The tab widget that shows the page as one of its tabs, and the tab's index.
QTabWidget* TabsOf(QObject* object, int& index)
{
    auto* page = dynamic_cast<QWidget*>(object);
    if (!page) return nullptr;
    // QTabWidget keeps its pages in an inner stacked widget, so the page's direct parent is not
    // the tab widget and the search has to climb.
    for (QWidget* up = page->parentWidget(); up; up = up->parentWidget()) {
        if (auto* tabs = dynamic_cast<QTabWidget*>(up)) {
            index = tabs->indexOf(page);
            // The nearest tab widget decides. A widget lying deeper inside a page is not a tab
            // itself, so indexOf gives -1 and the result is null.
            return index >= 0 ? tabs : nullptr;
        }
    }
    return nullptr;
}

// The object must not be null; the wrapper tests that before calling. WriteCaption has to cover
// the same kinds, or a caption could be read but not replaced.
QString ReadCaption(QObject* object, TextKind kind)
{
    switch (kind) {
    case TextKind::Label:
    case TextKind::StaticText:
        if (auto* label = dynamic_cast<QLabel*>(object)) return label->text();
        return {};
    case TextKind::SpeedButton:
    case TextKind::AdvToolBarMenuButton:
    case TextKind::ToolButton:
    case TextKind::Button:
    case TextKind::BitBtn:
    case TextKind::CheckBox:
        if (auto* button = dynamic_cast<QAbstractButton*>(object)) return button->text();
        return {};
    case TextKind::GroupBox:
        if (auto* box = dynamic_cast<QGroupBox*>(object)) return box->title();
        return {};
    case TextKind::TabSheet: {
        int index = -1;
        if (QTabWidget* tabs = TabsOf(object, index)) return tabs->tabText(index);
        return {};
    }
    case TextKind::MenuItem:
        if (auto* item = dynamic_cast<TMenuItem*>(object)) return item->Caption();
        return {};
    // A panel's caption lives in a property, so no class test is needed; one never set reads as
    // empty.
    case TextKind::Panel: return object->property(kPanelCaptionProperty).toString();
    default:
        if (IsActionKind(kind))
            if (auto* action = dynamic_cast<QAction*>(object)) return action->text();
        return {};
    }
}

void WriteCaption(QObject* object, TextKind kind, const QString& text)
{
    switch (kind) {
    case TextKind::Label:
    case TextKind::StaticText:
        if (auto* label = dynamic_cast<QLabel*>(object)) {
            // A language text in a plain label stays plain, markup and all.
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
        }
        return;
    case TextKind::SpeedButton:
    case TextKind::AdvToolBarMenuButton:
    case TextKind::ToolButton:
    case TextKind::Button:
    case TextKind::BitBtn:
    case TextKind::CheckBox:
        if (auto* button = dynamic_cast<QAbstractButton*>(object)) button->setText(text);
        return;
    case TextKind::GroupBox:
        if (auto* box = dynamic_cast<QGroupBox*>(object)) box->setTitle(text);
        return;
    case TextKind::TabSheet: {
        int index = -1;
        if (QTabWidget* tabs = TabsOf(object, index)) tabs->setTabText(index, text);
        return;
    }
    case TextKind::MenuItem:
        if (auto* item = dynamic_cast<TMenuItem*>(object)) item->SetCaption(text);
        return;
    case TextKind::Panel: object->setProperty(kPanelCaptionProperty, text); return;
    default:
        if (IsActionKind(kind))
            if (auto* action = dynamic_cast<QAction*>(object)) action->setText(text);
        return;
    }
}

QString ReadHint(QObject* object, TextKind kind)
{
    // A page's hint belongs to its tab, not to the page widget, so this is settled before the
    // tests by class.
    if (kind == TextKind::TabSheet) {
        int index = -1;
        QTabWidget* tabs = TabsOf(object, index);
        return tabs ? tabs->tabToolTip(index) : QString();
    }
    // The specific classes come before the plain QAction, so that an object matching both answers
    // with its own hint.
    if (auto* item = dynamic_cast<TMenuItem*>(object)) return item->Hint();
    if (auto* action = dynamic_cast<TAction*>(object)) return action->Hint();
    // A plain action answers its text as tool tip when it has none.
    if (auto* action = dynamic_cast<QAction*>(object)) return action->statusTip();
    if (auto* widget = dynamic_cast<QWidget*>(object)) return widget->toolTip();
    return {};
}

void WriteHint(QObject* object, TextKind kind, const QString& text)
{
    if (kind == TextKind::TabSheet) {
        int index = -1;
        if (QTabWidget* tabs = TabsOf(object, index)) tabs->setTabToolTip(index, text);
        return;
    }
    if (auto* item = dynamic_cast<TMenuItem*>(object)) {
        item->SetHint(text);
    } else if (auto* action = dynamic_cast<TAction*>(object)) {
        action->SetHint(text);
    } else if (auto* plain = dynamic_cast<QAction*>(object)) {
        plain->setToolTip(text);
        // ReadHint takes a plain action's hint from the status tip, so it must be written along
        // with the tool tip or the old hint would be read back.
        plain->setStatusTip(text);
    } else if (auto* widget = dynamic_cast<QWidget*>(object)) {
        widget->setToolTip(text);
    }
}

// The text of a list of lines: each line followed by CR LF.
QString JoinLines(const QStringList& lines)
{
    // "A" and "B" become "A\r\nB\r\n", and an empty list becomes an empty text. SplitLines undoes
    // this as long as no line contains a break itself.
    QString text;
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return text;
}

// Lines end at CR LF, LF or CR; a final break adds no empty line.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        // The LF of a CR LF pair is skipped, otherwise each pair would add an empty line.
        // "A\r\n\r\nB" gives "A", an empty line and "B".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // Only a last line without a break is left over here, so "A\r\n" stays one line.
    if (start < text.size()) lines.append(text.mid(start));
    return lines;
}

QStringList ItemsOf(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items.append(combo.itemText(i));
    return items;
}

// Items that stay keep their data and the selection stays where it was, as
// far as the new list reaches.
void ReplaceItems(QComboBox& combo, const QStringList& lines)
{
    // Items are renamed in place instead of being cleared and added again, which would lose data
    // and selection. With 3 items and 2 lines, two are renamed and the last is removed; with 2
    // items and 4 lines, two are renamed and two added.
    const int wanted = static_cast<int>(lines.size());
    const int kept = std::min(combo.count(), wanted);
    for (int i = 0; i < kept; ++i) combo.setItemText(i, lines[i]);
    while (combo.count() > wanted) combo.removeItem(combo.count() - 1);
    // Added items have a text but no data.
    for (int i = kept; i < wanted; ++i) combo.addItem(lines[i]);
}

QString ReadMainText(QObject* object, TextKind kind)
{
    if (IsKind(kind, TextKind::ComboBox)) {
        if (auto* combo = dynamic_cast<QComboBox*>(object)) return JoinLines(ItemsOf(*combo));
    } else if (kind == TextKind::HTMLabel) {
        // Line ends are made uniform: "a\nb" is read as "a\r\nb\r\n", the same form as a combo
        // box's items.
        if (auto* label = dynamic_cast<THtmlLabel*>(object)) return JoinLines(SplitLines(label->Html()));
    } else if (kind == TextKind::AdvPanel) {
        if (auto* panel = dynamic_cast<TCaptionPanel*>(object)) return panel->Caption();
    } else if (kind == TextKind::AdvProgressBar) {
        // This is the pattern with its placeholders, such as %p, and not the text painted for the
        // current value.
        if (auto* bar = dynamic_cast<QProgressBar*>(object)) return bar->format();
    }
    return {};
}

void WriteMainText(QObject* object, TextKind kind, const QString& text)
{
    // The form's change handlers must not take a language switch for an edit.
    const QSignalBlocker blocker(object);
    if (IsKind(kind, TextKind::ComboBox)) {
        if (auto* combo = dynamic_cast<QComboBox*>(object)) ReplaceItems(*combo, SplitLines(text));
    } else if (kind == TextKind::HTMLabel) {
        // Lines go back joined by a single LF with no final break, so the CR LF form stays on the
        // stored side.
        if (auto* label = dynamic_cast<THtmlLabel*>(object)) label->SetHtml(SplitLines(text).join(u'\n'));
    } else if (kind == TextKind::AdvPanel) {
        if (auto* panel = dynamic_cast<TCaptionPanel*>(object)) panel->SetCaption(text);
    } else if (kind == TextKind::AdvProgressBar) {
        if (auto* bar = dynamic_cast<QProgressBar*>(object)) bar->setFormat(text);
    }
}

}  // namespace

// Records the number as a property of the object and changes no font here.
void SetFontCharset(QObject* object, std::uint8_t charset)
{
    if (object) object->setProperty(kCharsetProperty, static_cast<int>(charset));
}

std::uint8_t FontCharset(const QObject* object)
{
    // A charset never set reads as 0, the same as for a null object.
    return object ? static_cast<std::uint8_t>(object->property(kCharsetProperty).toInt()) : 0;
}

TQtTextComponent::TQtTextComponent(QObject* object, TextKind kind, const QString& name)
    : object_(object), kind_(kind), name_(Store(name))
{
    // These calls read through object_ and kind_, so they belong in the body, after both are
    // initialised. Later changes to the object do not alter the kept texts.
    registeredCaption_ = Caption();
    registeredHint_ = Hint();
    registeredMainText_ = MainText();
}

// Without its object the wrapper answers Other, whatever kind it was registered with.
TextKind TQtTextComponent::Kind() const { return object_ ? kind_ : TextKind::Other; }

TextRole TQtTextComponent::Role() const
{
    if (!object_) return TextRole::Neither;
    // Menu items are recognised by kind before the widget test. Actions are not widgets, so they
    // end up as Neither.
    if (IsKind(kind_, TextKind::MenuItem)) return TextRole::MenuItem;
    return object_->isWidgetType() ? TextRole::Control : TextRole::Neither;
}

bool TQtTextComponent::HasAction() const
{
    // A tool button with a default action shows that action's texts.
    if (auto* button = dynamic_cast<QToolButton*>(object_.data())) return button->defaultAction() != nullptr;
    if (auto* item = dynamic_cast<TMenuItem*>(object_.data())) return item->Action() != nullptr;
    if (auto* button = dynamic_cast<QAbstractButton*>(object_.data())) return LinkedAction(button) != nullptr;
    return false;
}

// A null object reads as an empty text here, and the setter then does nothing; hint and main text
// behave alike.
std::string TQtTextComponent::Caption() const { return object_ ? Store(ReadCaption(object_, kind_)) : std::string(); }

void TQtTextComponent::SetCaption(const std::string& text)
{
    if (object_) WriteCaption(object_, kind_, Screen(text));
}

std::string TQtTextComponent::Hint() const { return object_ ? Store(ReadHint(object_, kind_)) : std::string(); }

void TQtTextComponent::SetHint(const std::string& text)
{
    if (object_) WriteHint(object_, kind_, Screen(text));
}

std::string TQtTextComponent::MainText() const
{
    return object_ ? Store(ReadMainText(object_, kind_)) : std::string();
}

void TQtTextComponent::SetMainText(const std::string& text)
{
    if (object_) WriteMainText(object_, kind_, Screen(text));
}

// The leading :: is needed because the member of the same name hides the free function. That
// function also takes care of a null object.
void TQtTextComponent::SetFontCharset(std::uint8_t charset) { ::SetFontCharset(object_, charset); }

// -1 means no image, and is the answer for anything but an action or a menu item.
std::int32_t TQtTextComponent::ImageIndex() const
{
    if (auto* action = dynamic_cast<TAction*>(object_.data())) return action->ImageIndex();
    if (auto* item = dynamic_cast<TMenuItem*>(object_.data())) return item->ImageIndex();
    return -1;
}

namespace {
// Applying and collecting share this key, so a collected title is found again when the language is
// applied.
constexpr const char* kWindowTitleKey = "Caption";
}  // namespace

void ApplyWindowTitle(QWidget& window, const TextContainer& container)
{
    const TextElement* element = container.Find(kWindowTitleKey);
    // A missing or empty title leaves the window's present one in place.
    if (element && !element->name.empty()) window.setWindowTitle(Screen(element->name));
}

void CollectWindowTitle(const QWidget& window, TextContainer& container)
{
    const TextElement* element = container.Find(kWindowTitleKey);
    // Fills the name only where there is none, so a title already in the container is not
    // overwritten by the one on screen.
    if (!element || element->name.empty()) container[kWindowTitleKey].name = Store(window.windowTitle());
}

// A null object is registered as well, under an empty name.
TQtTextComponent& TComponentRegistry::Add(QObject* object, TextKind kind)
{
    return Add(object, kind, object ? object->objectName() : QString());
}

TQtTextComponent& TComponentRegistry::Add(QObject* object, TextKind kind, const QString& name)
{
    // The list owns the component through a pointer, so the returned reference stays valid while
    // further components are added.
    components_.push_back(std::make_unique<TQtTextComponent>(object, kind, name));
    return *components_.back();
}

void TComponentRegistry::SetFontCharset(std::uint8_t charset)
{
    ::SetFontCharset(owner_, charset);
    // Reaches the components registered so far; one added later needs another call.
    for (const auto& component : components_) component->SetFontCharset(charset);
}

// Without an owner the name is empty.
std::string TComponentRegistry::Name() const { return owner_ ? Store(owner_->objectName()) : std::string(); }
