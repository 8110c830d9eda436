/*
 * Works out how tall a task panel may grow, then uses that limit to accept splitter moves and
 * clamp resizes.
 */
#include "app/shell/task_layout.h"

#include <algorithm>

int TaskPanelMaximum(const TTaskPageHeights& page, int index)
{
    const int count = static_cast<int>(page.panels.size());
    const int room = page.pager - page.tabs - page.top;
    if (count > 0 && index == count - 1) return room - page.splitters - (count - 1) * page.caption;
    int taken = page.splitters;
    for (int i = 0; i + 1 < count; ++i) {
        // With room 450, splitters 10, captions 20 and upper panels 100 and 120, panel 0 may reach
        // 450 - (10 + 120 + 20) = 300.
        if (i != index) taken += page.panels[static_cast<std::size_t>(i)];
    }
    return room - (taken + page.caption);
}

bool TaskSplitterAccepts(const TTaskPageHeights& page, int index, int size)
{
    return size >= page.caption && size <= TaskPanelMaximum(page, index);
}

int TaskPanelHeight(const TTaskPageHeights& page, int index, int height, bool& collapse)
{
    collapse = height < 2 * page.caption;
    if (collapse) height = page.caption;
    return std::max(0, std::min(height, TaskPanelMaximum(page, index)));
}
