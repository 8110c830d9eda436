#pragma once
// A tree whose node texts are HTML ("idx:N" images from the image list) and
// whose node hints show as HTML. A node is either a category, a number the
// window gives its meaning, or an entry that holds an engine object. A node
// may carry a switch before its text: a check box, or a radio button of the
// one group its parent's radio children form. A drag
// of the selected node carries what the start-drag handler hands out: a grid
// drag object in a TGridDragMime, or, without one, the node's text alone.
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/root.h"

class QMimeData;
class TGridDragObject;
class TImageDocument;
class TImageList;

class THtmlTreeNode : public QTreeWidgetItem {
public:
    THtmlTreeNode(const QString& html, std::int32_t category);
    THtmlTreeNode(const QString& html, Ptr<Root> object);

    QString Html() const { return text(0); }
    // Categories are 0 to 9; a node with an object is never one.
    bool IsCategory() const { return !object_ && category_ >= 0 && category_ <= 9; }
    std::int32_t Category() const { return category_; }
    const Ptr<Root>& Object() const { return object_; }

    enum class Switch { None, CheckBox, Radio };
    Switch SwitchKind() const { return switch_; }
    void SetSwitchKind(Switch kind) { switch_ = kind; }
    // A check box set, a radio button on.
    bool SwitchOn() const { return on_; }

private:
    friend class THtmlTreeView;
    std::int32_t category_ = -1;
    Ptr<Root> object_;
    Switch switch_ = Switch::None;
    bool on_ = false;
};

class THtmlTreeView : public QTreeWidget {
public:
    THtmlTreeView(QWidget* parent, const QString& name, const TImageList* images);
    ~THtmlTreeView() override;

    // The tree takes the node; under a null parent it is a top node.
    THtmlTreeNode* AddNode(THtmlTreeNode* parent, THtmlTreeNode* node);
    // The tree takes the node and puts it before the parent's other children.
    THtmlTreeNode* AddFirstChild(THtmlTreeNode* parent, THtmlTreeNode* node);
    // Sets a node's switch from code, raising no event; a radio button
    // turned on turns the other radio buttons of its parent off.
    void SetSwitch(THtmlTreeNode* node, bool on);
    // What a click on the node's switch does: a check box flips, a radio
    // button that is off turns on; then the click event of its kind.
    void ClickSwitch(THtmlTreeNode* node);
    // Where the node's switch is drawn, in viewport coordinates; empty for
    // a node without one.
    QRect SwitchRect(const THtmlTreeNode* node) const;
    // Every node in list order: depth first, children in their order.
    std::vector<THtmlTreeNode*> Nodes() const;
    // The node and every node below it folded.
    static void CollapseAll(QTreeWidgetItem* node);
    // Unfolds the node's parents, scrolls to it and makes it the current one.
    void SelectNode(THtmlTreeNode* node);
    // The current node, null when none is.
    THtmlTreeNode* Selected() const;
    // The palette's base colour as 0x00BBGGRR.
    std::uint32_t BackgroundColor() const;
    // The anchor (its href) under a viewport point, empty when none.
    QString AnchorAt(const QPoint& point) const;
    // A node's whole text as plain text while the tree shows it cut at its
    // right edge, empty while it shows it whole (or not at all); the hint
    // of such a node when it has no hint of its own.
    QString CutTextTip(const THtmlTreeNode* node) const;
    // What a drag of the selected node carries, after the start-drag
    // handler; the caller owns it.
    QMimeData* DragData();

    std::function<void(THtmlTreeView* sender)> OnDblClick;
    // The character of a key, Enter as 13; a handler that sets it to 0
    // consumes the key.
    std::function<void(THtmlTreeView* sender, QChar& key)> OnKeyPress;
    // Every key press first, with its code and modifiers; a handler that sets
    // the key to 0 consumes it.
    std::function<void(THtmlTreeView* sender, int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    // Once per change of the current node, with the new one (null for none).
    std::function<void(THtmlTreeView* sender, THtmlTreeNode* node)> OnChange;
    std::function<void(THtmlTreeView* sender, TGridDragObject*& object)> OnStartDrag;
    std::function<void(THtmlTreeView* sender, const QString& anchor)> OnAnchorClick;
    // After the user's click, with the new state.
    std::function<void(THtmlTreeView* sender, THtmlTreeNode* node, bool checked)> OnCheckBoxClick;
    // After the user turned a radio button on.
    std::function<void(THtmlTreeView* sender, THtmlTreeNode* node)> OnRadioClick;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    friend class THtmlTreeDelegate;
    // The document laid out with a node's text, and where it stands in the
    // node's rectangle.
    TImageDocument& Document(const QString& html, const QFont& font) const;
    static QPointF TextOrigin(const QRect& rect, const TImageDocument& document);
    // The part of a node's rectangle its text takes, after any switch.
    static QRect TextRect(const QRect& rect, const THtmlTreeNode* node);

    TImageDocument* document_;
    QString pressedAnchor_;
};
