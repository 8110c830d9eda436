#pragma once
// Actions and the action list: one action serves a menu item, a tool button
// and its shortcut. As in the window library the program was written for,
// every update handler runs when the event loop goes idle, before a menu
// opens and before an action executes, so an action disabled by its update
// handler never executes.
#include <QAction>
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QWidget;
class TActionList;
class TImageList;

class TAction : public QAction {
public:
    using Handler = std::function<void(TAction* sender)>;

    // Owned by the list's window; added to it so its shortcut works with or
    // without a menu entry.
    TAction(TActionList* list, const QString& name, const QString& category = {});

    QString Name() const { return objectName(); }
    QString Category() const { return category_; }
    void SetCategory(const QString& category) { category_ = category; }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    // The hint given, empty when none: the tool tip falls back to the text.
    QString Hint() const { return statusTip(); }
    void SetHint(const QString& hint);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);
    // With auto-check a trigger toggles the checked state; without it (the
    // default) only the program changes it.
    void SetAutoCheck(bool autoCheck) { autoCheck_ = autoCheck; }

    Handler OnExecute;
    Handler OnUpdate;

    // Runs every update handler, then the execute handler when the action is
    // still enabled and visible; true when it ran.
    bool Execute();
    void Update();

private:
    TActionList* list_;
    QString category_;
    int imageIndex_ = -1;
    bool autoCheck_ = false;
};

class TActionList {
public:
    TActionList(QWidget* window, const TImageList* images);
    ~TActionList();
    TActionList(const TActionList&) = delete;
    TActionList& operator=(const TActionList&) = delete;

    QWidget* Window() const { return window_; }
    const TImageList* Images() const { return images_; }
    const std::vector<TAction*>& Actions() const { return actions_; }
    TAction* Find(const QString& name) const;

    // Runs the update handler of every action of this list.
    void UpdateActions();
    // Runs the update handlers of every live list.
    static void UpdateAll();

private:
    friend class TAction;
    void Add(TAction* action);

    QWidget* window_;
    const TImageList* images_;
    std::vector<TAction*> actions_;
    // Context of the list's connections: they end with the list.
    std::unique_ptr<QObject> guard_ = std::make_unique<QObject>();
};

// Links a push button to an action, as a tool button's default action links
// it: caption, hint, enabled, visible and checked state follow the action,
// and a click triggers it. Null unlinks.
void LinkToAction(QAbstractButton* button, TAction* action);
// The action the button was linked to, null when none (or gone).
TAction* LinkedAction(const QAbstractButton* button);
