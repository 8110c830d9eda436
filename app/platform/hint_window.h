#pragma once
// The hints of one window's controls, shown as HTML: before a control shows
// its own hint, the show-hint handler may rewrite it or refuse it. Hints of
// the items inside a view (grid cells, tree nodes) stay with their view.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

struct THintInfo {
    // The control whose hint it is, and where the pointer is on the screen.
    QWidget* control = nullptr;
    QPoint pos;
};

class THintWindow : public QObject {
public:
    // Watches the window's controls from the application's events.
    THintWindow(QWidget* window, const QString& name);

    std::function<void(QString& hint, bool& canShow, THintInfo& info)> OnShowHint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
};
