#pragma once
// Menu items as the program builds them: named items with caption, hint,
// image, checked state and a click handler, or items that show an action;
// each has an owner (deleting the owner deletes the item) and a position in
// its menu. An item with sub-items drops its own menu down; a root item with
// no parent serves as a pop-up menu, TMainMenu as the window's menu bar.
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;
class TAction;
class TImageList;

class TMenuItem : public QObject {
public:
    using ClickHandler = std::function<void(TMenuItem* sender)>;

    explicit TMenuItem(QObject* owner, const QString& name = {});
    ~TMenuItem() override;

    QString Name() const { return objectName(); }
    QString Caption() const;
    // The caption "-" makes the item a separator.
    void SetCaption(const QString& caption);
    QString Hint() const;
    void SetHint(const QString& hint);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    bool Checked() const;
    void SetChecked(bool checked);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // The item shows the action: caption, image, state and execution are the
    // action's, shared with its tool buttons.
    void SetAction(TAction* action);
    TAction* Action() const { return action_; }
    ClickHandler OnClick;
    // A value the program keeps with the item, never shown (a caption
    // would take "&" for an access-key mark).
    QVariant Data() const { return data_; }
    void SetData(const QVariant& data) { data_ = data; }

    void Add(TMenuItem* item) { Insert(Count(), item); }
    // Moves the item here when it was in another menu.
    void Insert(int index, TMenuItem* item);
    // Takes the item out of this menu without deleting it.
    void Remove(TMenuItem* item);
    // Deletes every sub-item.
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<size_t>(index)); }
    TMenuItem* Parent() const { return parent_; }
    int MenuIndex() const;

    // Images of this item and of its sub-items; an item without its own uses
    // its parent's.
    void SetImages(const TImageList* images) { images_ = images; }
    const TImageList* Images() const;

    // The menu this item drops down (or pops up), made when first asked for.
    QMenu* Menu();
    // What a menu shows for the item: the action, or the item's own entry.
    QAction* Shown() const;

protected:
    // The widget the sub-items are shown in.
    virtual QWidget* Container();

private:
    void ApplyImage();

    QAction* own_;
    QPointer<TAction> action_;
    QMenu* menu_ = nullptr;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
    const TImageList* images_ = nullptr;
    int imageIndex_ = -1;
    QVariant data_;
};

class TMainMenu : public TMenuItem {
public:
    TMainMenu(QMainWindow* window, const QString& name, const TImageList* images);

    // Changes between the two calls show at once at the end; brackets nest.
    void BeginUpdate();
    void EndUpdate();

protected:
    QWidget* Container() override;

private:
    QPointer<QMenuBar> bar_;
    int updates_ = 0;
};
