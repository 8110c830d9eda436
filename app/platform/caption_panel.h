#pragma once
// A panel under a caption bar of HTML: the caption's anchors raise click and
// hint events, the panel collapses to its caption bar, and a size change is
// first offered to the can-resize handler, which may alter or refuse it. A
// close button, where shown, hides the panel and then raises the close event.
#include <QWidget>
#include <functional>

class QToolButton;
class THtmlLabel;
class TImageList;

class TCaptionPanel : public QWidget {
public:
    static constexpr int kCaptionHeight = 20;

    TCaptionPanel(QWidget* parent, const QString& name, const TImageList* images);

    QString Caption() const;
    void SetCaption(const QString& html);
    int CaptionHeight() const { return captionHeight_; }
    void SetCaptionHeight(int height);
    // What the panel holds, below the caption bar.
    QWidget* Client() const { return client_; }
    THtmlLabel* CaptionLabel() const { return label_; }

    bool Collapsed() const { return collapsed_; }
    void SetCollapsed(bool collapsed);
    // A panel that fills what its layout leaves has no height of its own.
    void SetFill(bool fill);
    // The height it has when expanded; a collapsed panel is its caption bar.
    int ExpandedHeight() const { return expandedHeight_; }
    // Offers the size to the can-resize handler and takes what it allows;
    // true when the panel took a size. A handler that collapses the panel
    // leaves it the expanded height it had, to open to again.
    bool SetSize(int width, int height);
    bool SetHeight(int height) { return SetSize(width(), height); }

    std::function<void(TCaptionPanel* sender, const QString& anchor)> OnAnchorClick;
    // The anchor under the pointer comes in as the hint, and what the
    // handler leaves shows as the caption's tool tip; empty shows none.
    std::function<void(TCaptionPanel* sender, QString& hint)> OnAnchorHint;
    std::function<void(TCaptionPanel* sender, int& newWidth, int& newHeight, bool& resize)> OnCanResize;
    std::function<void(TCaptionPanel* sender)> OnResize;

    // The close button on the caption bar, hidden unless asked for.
    void SetShowClose(bool show);
    QToolButton* CloseButton() const { return close_; }
    std::function<void(TCaptionPanel* sender)> OnClose;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyHeight();

    QWidget* bar_;
    THtmlLabel* label_;
    QToolButton* toggle_;
    QToolButton* close_;
    QWidget* client_;
    int captionHeight_ = kCaptionHeight;
    int expandedHeight_ = 100;
    bool collapsed_ = false;
    bool fill_ = false;
    bool sizing_ = false;
    bool collapsedBySizing_ = false;
};
