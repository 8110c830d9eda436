#pragma once
// The task page's rules that keep every panel's caption in view while
// splitters are dragged and panels resized, as functions of the heights
// measured on the page.
#include <vector>

struct TTaskPageHeights {
    // A panel's caption bar, the pager's row of tabs and the pager itself.
    int caption = 0;
    int tabs = 0;
    int pager = 0;
    // What stands above the panels on the page.
    int top = 0;
    // The shown splitters together.
    int splitters = 0;
    // The task panels' heights, from the top; the last one fills the rest.
    std::vector<int> panels;
};

// The largest height of the panel at an index of panels (-1: a panel that is
// not among them): every other upper panel keeps its height and the last one
// keeps at least its caption.
int TaskPanelMaximum(const TTaskPageHeights& page, int index);
// Whether a splitter may size the panel at the index to the size.
bool TaskSplitterAccepts(const TTaskPageHeights& page, int index, int size);
// The height the panel at the index takes when resized to the height, and
// whether it collapses to its caption bar: below two captions it does.
int TaskPanelHeight(const TTaskPageHeights& page, int index, int height, bool& collapse);
