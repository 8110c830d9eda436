#include "app/platform/action.h"

#include "app/platform/grid/grid_view.h"
#include "app/platform/image_list.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {

// Owned by the button; its connections end with it or with the action.
class TActionLink : public QObject {
public:
    TActionLink(QAbstractButton* button, TAction* action) : QObject(button), button_(button), action_(action)
    {
        connect(action, &QAction::changed, this, [this] { Show(); });
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (action_) action_->trigger();
        });
        Show();
    }
    TAction* Action() const { return action_; }

private:
    void Show()
    {
        if (!action_) return;
        button_->setText(action_->Caption());
        button_->setToolTip(action_->Hint());
        button_->setEnabled(action_->isEnabled());
        // A button without a parent would show as a window of its own.
        if (button_->parentWidget()) button_->setVisible(action_->isVisible());
        button_->setCheckable(action_->isCheckable());
        button_->setChecked(action_->isChecked());
    }

    QAbstractButton* button_;
    QPointer<TAction> action_;
};

TActionLink* LinkOf(const QAbstractButton* button)
{
    for (QObject* child : button->children())
        if (auto* link = dynamic_cast<TActionLink*>(child)) return link;
    return nullptr;
}

std::vector<TActionList*>& LiveLists()
{
    static std::vector<TActionList*> lists;
    return lists;
}
bool updating = false;
}  // namespace

TAction::TAction(TActionList* list, const QString& name, const QString& category)
    : QAction(list->Window()), list_(list), category_(category)
{
    setObjectName(name);
    list->Add(this);
    connect(this, &QAction::triggered, this, [this](bool checked) {
        // Qt toggles a checkable action before it reports the trigger; undo
        // that unless the action checks itself.
        if (isCheckable() && !autoCheck_) setChecked(!checked);
        Execute();
    });
}

void TAction::SetHint(const QString& hint)
{
    setToolTip(hint);
    setStatusTip(hint);
}

void TAction::SetImageIndex(int index)
{
    imageIndex_ = index;
    setIcon(list_->Images() ? list_->Images()->Icon(index) : QIcon());
}

void TAction::SetChecked(bool checked)
{
    if (checked) setCheckable(true);
    setChecked(checked);
}

bool TAction::Execute()
{
    // An action takes the grids as they show, an open edit included.
    CommitGridEdits();
    TActionList::UpdateAll();
    if (!isEnabled() || !isVisible() || !OnExecute) return false;
    OnExecute(this);
    return true;
}

void TAction::Update()
{
    if (OnUpdate) OnUpdate(this);
}

TActionList::TActionList(QWidget* window, const TImageList* images) : window_(window), images_(images)
{
    LiveLists().push_back(this);
    // The event loop is about to wait: the moment the window library called
    // idle. Updates that post events wake it once more, and the next round
    // changes nothing, so the loop settles.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, guard_.get(), [this] { UpdateActions(); });
}

TActionList::~TActionList()
{
    auto& lists = LiveLists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

TAction* TActionList::Find(const QString& name) const
{
    for (TAction* action : actions_) {
        if (action->Name() == name) return action;
    }
    return nullptr;
}

void TActionList::Add(TAction* action)
{
    actions_.push_back(action);
    window_->addAction(action);
    QObject::connect(action, &QObject::destroyed, guard_.get(), [this, action] {
        actions_.erase(std::remove(actions_.begin(), actions_.end(), action), actions_.end());
    });
}

void TActionList::UpdateActions()
{
    // A handler that executes another action must not start a nested round.
    if (updating) return;
    updating = true;
    const std::vector<TAction*> snapshot = actions_;
    for (TAction* action : snapshot) action->Update();
    updating = false;
}

void TActionList::UpdateAll()
{
    const std::vector<TActionList*> lists = LiveLists();
    for (TActionList* list : lists) list->UpdateActions();
}

void LinkToAction(QAbstractButton* button, TAction* action)
{
    delete LinkOf(button);
    if (action) new TActionLink(button, action);
}

TAction* LinkedAction(const QAbstractButton* button)
{
    const TActionLink* link = LinkOf(button);
    return link ? link->Action() : nullptr;
}
