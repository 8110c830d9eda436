#pragma once
// Every tool tip of the program, whatever widget shows it and whoever set
// its text, passes one guard: Qt's tip label lays out and loads whatever a
// rich text names (a picture of a device, a fifo, gigabytes of text), and
// tips come from language files, cells, names and alert arguments.
#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

// The most characters a tip shows: far more than a screen holds, and little
// enough that laying it out costs nothing.
inline constexpr int kToolTipChars = 3000;

enum class TTipFormat {
    // Text from outside or made plain: shown as it reads, markup included.
    Plain,
    // Written by the program or its language as HTML: shown as HTML unless
    // it asks for a resource.
    Html,
};

// A tip's text as Qt's tip label may show it: cut to kToolTipChars with an
// ellipsis before anything looks at it, then plain text made literal, and
// HTML that names any resource (a picture, a background, a style sheet)
// shown as its plain text.
QString GuardedToolTip(const QString& text, TTipFormat format);

// HTML as a tip may show it: unchanged unless it names a resource, else
// its plain text.
QString SafeToolTip(const QString& text);

// The one way the program shows a tip; an empty text hides the tip.
void ShowToolTip(const QPoint& globalPos, const QString& text, QWidget* widget, TTipFormat format,
                 const QRect& rect = QRect());

struct TToolTipText {
    QString text;
    TTipFormat format = TTipFormat::Html;
    // The part of the widget the tip belongs to (the item, the tab), in the
    // widget's coordinates; empty for the whole widget.
    QRect rect;
};

// The tip the widget shows at a point of its own, as the widget itself would
// find it: a tab's, an item's or a header section's, a cut tree node's or
// grid cell's, a menu action's, else the widget's own. Empty text for none.
TToolTipText ToolTipOf(QWidget* widget, const QPoint& pos);

// Installs the guard on the application: it answers every tool tip event
// itself, through ToolTipOf and ShowToolTip. A filter installed later (a
// window's hint handler) sees the events first and shows through the same
// function.
void GuardToolTips();
