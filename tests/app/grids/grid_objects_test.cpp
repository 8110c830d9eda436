/*
 * Checks the base objects that grid cells and drags carry: a row's bit mask of failed columns, the
 * checked casts that tell one kind of object from another, and how long a drag keeps its object
 * alive. The casts run over arrays of base pointers, so the answer comes from the runtime type. A
 * counter raised and lowered by a test object shows when that object is destroyed.
 */
#include "app/grids/grid_objects.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(GrdObject, MaskFlagsTheFailedColumns)
{
    GrdObject row;
    EXPECT_EQ(row.incorrect, 0u);
    row.SetIncorrect(5, true);
    row.SetIncorrect(7, true);
    // Column n is bit n, so columns 5 and 7 give 32 + 128 = 160.
    EXPECT_EQ(row.incorrect, 160u);
    // No bit exists for these.
    row.SetIncorrect(32, true);
    row.SetIncorrect(-1, true);
    EXPECT_EQ(row.incorrect, 160u);
    row.SetIncorrect(31, true);
    EXPECT_EQ(row.incorrect, 0x800000A0u);
    row.SetIncorrect(5, false);
    row.SetIncorrect(31, false);
    EXPECT_EQ(row.incorrect, 128u);
    row.SetIncorrect(7, false);
    EXPECT_EQ(row.incorrect, 0u);
}

struct OtherCellObject : TGridObject {};
struct OtherDrag : TGridDragObject {};
struct RowOfItem : GrdObject {};

TEST(GrdObject, CheckedCastTellsRowObjects)
{
    RowOfItem item;
    OtherCellObject other;
    TGridObject* slots[] = {&item, &other, nullptr};
    EXPECT_EQ(dynamic_cast<GrdObject*>(slots[0]), &item);
    EXPECT_EQ(dynamic_cast<GrdObject*>(slots[1]), nullptr);
    EXPECT_EQ(dynamic_cast<GrdObject*>(slots[2]), nullptr);
}

class Counted : public Root {
public:
    explicit Counted(int& alive) : alive_(alive) { ++alive_; }
    ~Counted() override { --alive_; }

private:
    int& alive_;
};

TEST(TDragForGridObject, HoldsItsObjectUntilDestroyed)
{
    QObject tree;
    int alive = 0;
    // The temporary Ptr is gone after this statement, so the count of 1 below means that the drag
    // holds the only reference, and resetting the drag must destroy the object.
    auto drag = std::make_unique<TDragForGridObject>(&tree, Ptr<Root>(new Counted(alive)));
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(drag->object->RefCount(), 1);
    EXPECT_EQ(drag->Control(), &tree);
    drag.reset();
    EXPECT_EQ(alive, 0);

    TDragForGridObject bare(&tree);
    EXPECT_FALSE(bare.object);
    EXPECT_EQ(bare.Control(), &tree);
}

TEST(TDragForGridObject, CheckedCastAndCursor)
{
    QObject tree;
    TDragForGridObject ours(&tree);
    OtherDrag other;
    TGridDragObject* sources[] = {&ours, &other, nullptr};
    EXPECT_EQ(dynamic_cast<TDragForGridObject*>(sources[0]), &ours);
    EXPECT_EQ(dynamic_cast<TDragForGridObject*>(sources[1]), nullptr);
    EXPECT_EQ(dynamic_cast<TDragForGridObject*>(sources[2]), nullptr);
    // A refusing target keeps the drag cursor.
    EXPECT_EQ(ours.GetDragCursor(false, 3, 4), ours.GetDragCursor(true, 3, 4));
    EXPECT_EQ(ours.GetDragCursor(true, 0, 0), Qt::DragMoveCursor);
}

}  // namespace
