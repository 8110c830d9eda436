/*
 * Keeps a tree of menu items in step with the Qt widgets that show it: a change to an item's list
 * of sub-items is repeated on its container, a drop-down menu or the window's bar. What the
 * container holds is the QAction that Shown picks, the attached action before the item's own
 * entry. Setters write the own entry, while most getters read the shown one.
 */
#include "app/platform/menu.h"

#include "app/platform/action.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/image_list.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

TMenuItem::TMenuItem(QObject* owner, const QString& name) : QObject(owner), own_(new QAction(this))
{
    setObjectName(name);
    own_->setObjectName(name);
    // Qt has toggled a checkable entry before this signal, so the inverse of checked restores the
    // old state. Calling setChecked does not emit triggered, so the handler is not entered again.
    connect(own_, &QAction::triggered, this, [this](bool checked) {
        // Items never check themselves: the click handler decides.
        if (own_->isCheckable()) own_->setChecked(!checked);
        // A click takes the grids as they show, an open edit included.
        CommitGridEdits();
        if (OnClick) OnClick(this);
    });
}

TMenuItem::~TMenuItem()
{
    // Sub-items belong to their owners and are not deleted here; clearing their parent keeps them
    // from calling into a dead item later. The item's own entry, a QObject child, outlives this
    // body, so Remove can still take it out of the parent's widget.
    for (TMenuItem* item : items_) item->parent_ = nullptr;
    if (parent_) parent_->Remove(this);
    delete menu_;
}

QString TMenuItem::Caption() const
{
    return own_->isSeparator() ? QStringLiteral("-") : Shown()->text();
}

void TMenuItem::SetCaption(const QString& caption)
{
    const bool separator = caption == QLatin1String("-");
    own_->setSeparator(separator);
    // A menu draws a separator's text as a section title.
    own_->setText(separator ? QString() : caption);
}

// Not the tool tip, which Qt answers with the caption when none was set.
QString TMenuItem::Hint() const { return Shown()->statusTip(); }

void TMenuItem::SetHint(const QString& hint)
{
    own_->setToolTip(hint);
    own_->setStatusTip(hint);
}

void TMenuItem::SetImageIndex(int index)
{
    imageIndex_ = index;
    ApplyImage();
}

void TMenuItem::ApplyImage()
{
    const TImageList* images = Images();
    own_->setIcon(images ? images->Icon(imageIndex_) : QIcon());
}

bool TMenuItem::Checked() const { return Shown()->isChecked(); }

void TMenuItem::SetChecked(bool checked)
{
    // Unchecking leaves the entry checkable.
    if (checked) own_->setCheckable(true);
    own_->setChecked(checked);
}

bool TMenuItem::Visible() const { return Shown()->isVisible(); }
void TMenuItem::SetVisible(bool visible) { own_->setVisible(visible); }
bool TMenuItem::Enabled() const { return Shown()->isEnabled(); }
void TMenuItem::SetEnabled(bool enabled) { own_->setEnabled(enabled); }

void TMenuItem::SetAction(TAction* action)
{
    // The container holds the entry shown before the change, so the item must leave under the old
    // action and return under the new one, at the index noted beforehand. A null action brings its
    // own entry back.
    TMenuItem* parent = parent_;
    const int index = MenuIndex();
    if (parent) parent->Remove(this);
    action_ = action;
    if (parent) parent->Insert(index, this);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    // Detaching comes before clamping because a move within one menu shortens the list: moving the
    // first of three items to index 2 leaves two, so it goes to the end and before is null, which
    // appends.
    if (item->parent_) item->parent_->Remove(item);
    index = std::clamp(index, 0, Count());
    QAction* before = index < Count() ? items_[static_cast<size_t>(index)]->Shown() : nullptr;
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    item->ApplyImage();
    if (QWidget* container = Container()) container->insertAction(before, item->Shown());
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end()) return;
    items_.erase(found);
    item->parent_ = nullptr;
    if (QWidget* container = Container()) container->removeAction(item->Shown());
}

// Each deleted item takes itself out of items_ through its destructor, which is what ends the
// loop.
void TMenuItem::Clear()
{
    while (!items_.empty()) delete items_.back();
}

int TMenuItem::MenuIndex() const
{
    if (!parent_) return -1;
    const auto& siblings = parent_->items_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

const TImageList* TMenuItem::Images() const
{
    if (images_) return images_;
    return parent_ ? parent_->Images() : nullptr;
}

QMenu* TMenuItem::Menu()
{
    if (!menu_) {
        menu_ = new QMenu;
        menu_->setObjectName(objectName());
        // As the window library did: the actions are brought up to date
        // before the user sees a menu.
        connect(menu_, &QMenu::aboutToShow, this, [] { TActionList::UpdateAll(); });
        own_->setMenu(menu_);
    }
    return menu_;
}

QAction* TMenuItem::Shown() const
{
    if (action_) return action_;
    return own_;
}

QWidget* TMenuItem::Container() { return Menu(); }

TMainMenu::TMainMenu(QMainWindow* window, const QString& name, const TImageList* images)
    : TMenuItem(window, name), bar_(window->menuBar())
{
    bar_->setObjectName(name);
    SetImages(images);
}

void TMainMenu::BeginUpdate()
{
    if (updates_++ == 0 && bar_) bar_->setUpdatesEnabled(false);
}

void TMainMenu::EndUpdate()
{
    // An unmatched call is ignored, so the count never drops below zero.
    if (updates_ > 0 && --updates_ == 0 && bar_) bar_->setUpdatesEnabled(true);
}

// Null once the window has destroyed its bar; Insert and Remove then change only the list.
QWidget* TMainMenu::Container() { return bar_; }
