/*
 * Stacks a caption bar over a client area and drives the panel's height from three values:
 * collapsed, filling, and the height to have when expanded. Changes to them end in ApplyHeight,
 * which turns them into size limits for the surrounding layout. SetSize asks the handler first,
 * and two flags let it notice that the handler collapsed the panel while it was being asked.
 */
#include "app/platform/caption_panel.h"

#include "app/platform/html_label.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TCaptionPanel::TCaptionPanel(QWidget* parent, const QString& name, const TImageList* images) : QWidget(parent)
{
    setObjectName(name);
    bar_ = new QWidget(this);
    bar_->setAutoFillBackground(true);
    bar_->setBackgroundRole(QPalette::Mid);
    label_ = new THtmlLabel(bar_, images);
    toggle_ = new QToolButton(bar_);
    toggle_->setAutoRaise(true);
    toggle_->setArrowType(Qt::UpArrow);
    close_ = new QToolButton(bar_);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setAutoRaise(true);
    close_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close_->setVisible(false);
    client_ = new QWidget(this);

    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(2, 0, 2, 0);
    barLayout->addWidget(label_, 1);
    barLayout->addWidget(toggle_);
    barLayout->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(client_, 1);

    label_->OnAnchorClick = [this](const QString& anchor) {
        if (OnAnchorClick) OnAnchorClick(this, anchor);
    };
    label_->OnAnchorHint = [this](const QString& anchor) {
        // Off every anchor the tip goes, without asking.
        QString hint = anchor;
        if (!anchor.isEmpty() && OnAnchorHint) OnAnchorHint(this, hint);
        label_->setToolTip(hint);
    };
    connect(toggle_, &QToolButton::clicked, this, [this] { SetCollapsed(!collapsed_); });
    connect(close_, &QToolButton::clicked, this, [this] {
        // Hidden first, so the handler finds the panel already gone from view and may show it
        // again.
        hide();
        if (OnClose) OnClose(this);
    });
    // Comes last because it sizes the bar and both buttons, which must exist by now; through
    // ApplyHeight it also gives the panel its first height.
    SetCaptionHeight(kCaptionHeight);
}

QString TCaptionPanel::Caption() const { return label_->Html(); }
void TCaptionPanel::SetCaption(const QString& html) { label_->SetHtml(html); }

void TCaptionPanel::SetCaptionHeight(int height)
{
    captionHeight_ = height;
    bar_->setFixedHeight(height);
    toggle_->setFixedSize(height - 2, height - 2);
    close_->setFixedSize(height - 2, height - 2);
    ApplyHeight();
}

void TCaptionPanel::SetCollapsed(bool collapsed)
{
    // Noted before the early return, so a handler that collapses an already collapsed panel also
    // keeps the old expanded height.
    if (sizing_ && collapsed) collapsedBySizing_ = true;
    if (collapsed == collapsed_) return;
    collapsed_ = collapsed;
    client_->setVisible(!collapsed);
    toggle_->setArrowType(collapsed ? Qt::DownArrow : Qt::UpArrow);
    ApplyHeight();
}

void TCaptionPanel::SetFill(bool fill)
{
    fill_ = fill;
    ApplyHeight();
}

void TCaptionPanel::SetShowClose(bool show) { close_->setVisible(show); }

bool TCaptionPanel::SetSize(int width, int height)
{
    bool resize = true;
    sizing_ = true;
    collapsedBySizing_ = false;
    if (OnCanResize) OnCanResize(this, width, height, resize);
    sizing_ = false;
    if (!resize) return false;
    // Expanded height 100, SetSize(200, 30), and the handler collapses: 100 is kept and the panel
    // shows its caption height. If it was collapsed beforehand and the handler leaves it so, 30 is
    // stored for the next opening.
    if (!collapsedBySizing_) expandedHeight_ = height;
    if (width != this->width()) this->resize(width, this->height());
    ApplyHeight();
    return true;
}

void TCaptionPanel::ApplyHeight()
{
    if (collapsed_) {
        setFixedHeight(captionHeight_);
    } else if (fill_) {
        // Only limits are set here; the layout picks the height between them, and expandedHeight_
        // waits unused until fill is switched off.
        setMinimumHeight(captionHeight_);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setFixedHeight(expandedHeight_);
    }
}

void TCaptionPanel::resizeEvent(QResizeEvent*)
{
    if (OnResize) OnResize(this);
}
