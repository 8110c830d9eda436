/*
 * Pins down how a placed box turns an item, an orientation code and a near corner into
 * coordinates, in space and in the plane. Extents, corners, mass centre and containment follow
 * from the turned sides, and a box without an item shrinks to its near corner. Later tests cover
 * the elementary boxes that are kept between calls and must be dropped when one of those three
 * fields changes, then copying, access to the stored fields through a chain of StorageData, and
 * creation by class name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geo_fakes.h"
#include "engine/creator.h"
#include "model/item_rules.h"
#include "pack2d/item2d.h"
#include "placement/box_impl.h"

namespace {

using namespace geo_test;

TEST(BoxPosTest, FarCornerFollowsTheCode)
{
    struct Case {
        UShort code;
        P3 far;
    };
    const Ptr<Item3dImpl> item = Box(1200, 800, 1000);
    // The code decides which item side lies along which axis. Code 8 puts the second side on x,
    // the third on y and the first on z, so 1200 x 800 x 1000 reaches (800, 1000, 1200). The near
    // corner stays at the position whatever the code.
    for (const Case& c : {Case{0, P3(1200, 800, 1000)}, Case{8, P3(800, 1000, 1200)}, Case{16, P3(1000, 1200, 800)}}) {
        const Ptr<BoxPos3dImpl> b = Place(item, c.code);
        EXPECT_EQ(IBoxPos3d::FarCorner(*b), c.far) << c.code;
        for (UShort a = 0; a < 3; ++a) {
            EXPECT_EQ(b->MinCoord(a), 0) << c.code;
            EXPECT_EQ(b->MaxCoord(a), c.far[a]) << c.code;
        }
    }

    const Ptr<BoxPos3dImpl> b = Place(item, 0, P3(100, 200, 0));
    EXPECT_EQ(b->CornerXYZ(0), P3(100, 200, 0));
    // The corner number is a set of bits: 1 takes the far x, 2 the far y, 4 the far z. So 5 gives
    // far x and z, 100 + 1200 and 0 + 1000, with y left at 200; CornerXY ignores the z bit.
    EXPECT_EQ(b->CornerXYZ(5), P3(1300, 200, 1000));
    EXPECT_EQ(b->CornerXY(7), P2(1300, 1000));
    EXPECT_EQ(IBoxPos3d::SizeAlong(*b, kAxisY), 800u);
    EXPECT_EQ(b->Dim(), 3);
    EXPECT_EQ(b->GetCrank3d(), 0);
    EXPECT_EQ(b->GetCrank2d(), 0);
    EXPECT_EQ(Place(item, 13)->GetCrank3d(), 13);

    // Without an item the box has no extent.
    const Ptr<BoxPos3dImpl> empty = Place(nullptr, 8, P3(5, -6, 7));
    for (UShort a = 0; a < 3; ++a) EXPECT_EQ(empty->MaxCoord(a), empty->MinCoord(a));
    EXPECT_EQ(IBoxPos3d::FarCorner(*empty), P3(5, -6, 7));
}

TEST(BoxPosTest, PlacedSizeIsTheExtentAlongEachAxis)
{
    const Ptr<Item3dImpl> item = Box(1200, 800, 1000);
    EXPECT_EQ(PlacedSize(*Place(item, 0, P3(-50, 7, 9))), P3(1200, 800, 1000));
    // Code 4 swaps the sides on y and z, code 20 those on x and z. The position does not enter
    // into the size.
    EXPECT_EQ(PlacedSize(*Place(item, 4)), P3(1200, 1000, 800));
    EXPECT_EQ(PlacedSize(*Place(item, 20)), P3(1000, 800, 1200));
    EXPECT_EQ(PlacedSize(*Place(nullptr, 4, P3(5, 6, 7))), P3(0, 0, 0));
}

TEST(BoxPosTest, TopFaceAndMassCentre)
{
    const Ptr<IItem3d> echo(new SideEcho);
    struct Press {
        UShort code;
        double side;
    };
    // One item must give three different answers here, so the pressure depends on how the box is
    // turned and not on the item alone.
    for (const Press& p : {Press{0, 5}, Press{2, 4}, Press{8, 1}})
        EXPECT_EQ(Place(echo, p.code)->TopFacePress(nullptr), p.side) << p.code;
    EXPECT_EQ(Place(nullptr, 0)->TopFacePress(nullptr), -1.0);

    // An odd size loses its half unit.
    EXPECT_EQ(Place(Box(1201, 800, 1000), 0, P3(100, 0, 0))->MassCenter(), R3(700.0, 400.0, 500.0));

    const Ptr<IItem3d> off(new OffCentre(1000, 800, 600, R3(100, 0, 0)));
    struct Centre {
        UShort code;
        R3 at;
    };
    // The item's own offset turns with it. Code 0 gives x = 1000 / 2 + 100 = 600. Code 9 stands
    // the 1000 side along z, so the 100 is added there: (800 / 2, 600 / 2, 1000 / 2 + 100).
    for (const Centre& c : {Centre{0, R3(600, 400, 300)}, Centre{1, R3(400, 400, 300)}, Centre{9, R3(400, 300, 600)}})
        EXPECT_EQ(Place(off, c.code)->MassCenter(), c.at) << c.code;
    EXPECT_EQ(Place(nullptr, 0, P3(1, 2, 3))->MassCenter(), R3(1, 2, 3));
}

TEST(BoxPosTest, ElementaryPositionsAreKeptUntilTheBoxChanges)
{
    const Ptr<Item3dImpl> item = Box(10, 20, 30);
    const Ptr<BoxPos3dImpl> b = Place(item, 8, P3(1, 2, 3));
    EXPECT_TRUE(b->BlockPartPositions().empty());

    const BoxPosList first = b->ElementaryPositions();
    ASSERT_EQ(first.size(), 1u);
    const Ptr<BoxPos3dImpl> e = DynamicCast<BoxPos3dImpl>(first.front());
    ASSERT_TRUE(e);
    // The elementary position is a separate box with the same item, code and position, not the box
    // itself. Asking again without a change returns the same object.
    EXPECT_FALSE(e == b);
    EXPECT_EQ(e->GetItem(), item);
    EXPECT_EQ(e->GetCrank(), 8);
    EXPECT_EQ(e->GetPos(), P3(1, 2, 3));
    EXPECT_TRUE(b->ElementaryPositions().front() == e);

    // A change of position, orientation or item is seen by the next call.
    b->SetPos(P3(4, 5, 6));
    const Ptr<IBoxPos> moved = b->ElementaryPositions().front();
    EXPECT_FALSE(moved == e);
    EXPECT_EQ(moved->CornerXYZ(0), P3(4, 5, 6));
    b->SetCoord(kAxisZ, 9);
    EXPECT_EQ(b->ElementaryPositions().front()->MinCoord(kAxisZ), 9);
    b->SetCrank(0);
    EXPECT_EQ(b->ElementaryPositions().front()->GetCrank3d(), 0);
    const Ptr<Item3dImpl> other = Box(1, 1, 1);
    b->SetItem(Ptr<IItem>(other));
    EXPECT_EQ(b->ElementaryPositions().front()->GetItem(), other);

    // The share map hands out its box for an equal position.
    BoxShareMap share;
    const Ptr<BoxPos3dImpl> shared = Place(other, 0, b->GetPos());
    // The map is keyed by position. By now b is at (4, 5, 9), so c, placed there with the same
    // item, finds this entry and returns it instead of a new box.
    share[PointKey(b->GetPos())] = Ptr<IBoxPos>(shared);
    const Ptr<BoxPos3dImpl> c = Place(other, 0, b->GetPos());
    c->SetShareMap(&share);
    EXPECT_TRUE(c->ElementaryPositions().front() == shared);
    c->SetShareMap(nullptr);
}

TEST(BoxPosTest, CollectItemsAtLevelZeroIsTheBoxItself)
{
    const Ptr<BoxPos3dImpl> b = Place(Box(1, 2, 3), 0);
    BoxPosList out;
    EXPECT_EQ(b->CollectItems(out, 0), 1u);
    // Level 2 also yields the box itself. Results are appended and the list is not cleared, so two
    // calls leave two entries.
    EXPECT_EQ(b->CollectItems(out, 2), 1u);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out.front() == b);
    EXPECT_TRUE(out.back() == b);
}

TEST(BoxPosTest, SetItemTakesOnlyItemsOfItsDimension)
{
    const Ptr<BoxPos3dImpl> b = Place(Box(1, 2, 3), 0);
    b->SetItem(Ptr<IItem>(new Flat(3, 4)));
    // The box held a valid item before: one of the wrong dimension is not merely ignored, it
    // leaves the box empty.
    EXPECT_FALSE(b->GetItem());

    const Ptr<BoxPos2dImpl> r(new BoxPos2dImpl(nullptr, 0, P2()));
    r->SetItem(Ptr<IItem>(Box(1, 2, 3)));
    EXPECT_FALSE(r->GetItem());
    r->SetItem(Ptr<IItem>(new Flat(3, 4)));
    EXPECT_TRUE(r->GetItem());
}

TEST(BoxPosTest, Rectangles)
{
    const Ptr<IItem2d> flat(new Flat(300, 200));
    const Ptr<BoxPos2dImpl> r(new BoxPos2dImpl(flat, 1, P2(10, 20)));
    // In the plane code 1 swaps the sides: 300 x 200 becomes 200 x 300, so the far corner is (10 +
    // 200, 20 + 300).
    EXPECT_EQ(IBoxPos2d::FarCorner(*r), P2(210, 320));
    EXPECT_EQ(r->CornerXY(1), P2(210, 20));
    EXPECT_EQ(r->CornerXYZ(7), P3(210, 320, 0));
    EXPECT_EQ(r->MaxCoord(kAxisY), 320);
    EXPECT_EQ(r->Dim(), 2);
    EXPECT_EQ(r->GetCrank2d(), 1);
    EXPECT_EQ(r->GetCrank3d(), 0);
    BoxPosList out;
    // Unlike a box in space, a rectangle adds nothing to the list and counts 0.
    EXPECT_EQ(r->CollectItems(out, 0), 0u);
    EXPECT_TRUE(out.empty());

    const Ptr<BoxPos2dFake> fake(new BoxPos2dFake(flat, P2(0, 0)));
    fake->SetCrank(1);
    EXPECT_EQ(fake->GetCrank(), 0);
    EXPECT_EQ(IBoxPos2d::FarCorner(*fake), P2(300, 200));
    EXPECT_TRUE(fake->GetItem() == flat);
}

TEST(BoxPosTest, ContainsBoxCountsTouchingFaces)
{
    tBoxImpl<3> space;
    space.size_value = {10, 20, 30};
    const Ptr<Item3dImpl> item = Box(10, 5, 5);
    EXPECT_TRUE(space.ContainsBox(Place(item, 0)));
    EXPECT_TRUE(space.ContainsBox(Place(item, 0, P3(0, 15, 25))));
    EXPECT_FALSE(space.ContainsBox(Place(item, 0, P3(1, 0, 0))));
    // Code 8 turns 10 x 5 x 5 into 5 x 5 x 10, which from (5, 15, 20) ends exactly at (10, 20,
    // 30). At z = 21 it would reach 31 and no longer fit.
    EXPECT_TRUE(space.ContainsBox(Place(item, 8, P3(5, 15, 20))));
    EXPECT_FALSE(space.ContainsBox(Place(item, 8, P3(0, 0, 21))));
    EXPECT_FALSE(space.ContainsBox(Place(item, 0, P3(-1, 0, 0))));
    EXPECT_FALSE(space.ContainsBox(nullptr));
}

TEST(BoxPosTest, CloneCopiesTheItemThroughTheMap)
{
    const Ptr<Item3dImpl> item = Box(1, 2, 3);
    const Ptr<BoxPos3dImpl> a = Place(item, 5, P3(1, 2, 3)), b = Place(item, 6);
    BoxShareMap share;
    a->SetShareMap(&share);
    // The elementary list is made before the copy. The clone's own list must still refer to the
    // cloned item, so a's list must not be carried over.
    a->ElementaryPositions();

    CopyMap map;
    // One CopyMap serves both calls, so the item that a and b share is copied once and the clones
    // share it too.
    const Ptr<BoxPos3dImpl> ca = CopyAs<BoxPos3dImpl>(a, &map), cb = CopyAs<BoxPos3dImpl>(b, &map);
    ASSERT_TRUE(ca && cb);
    EXPECT_FALSE(ca->GetItem() == item);
    EXPECT_TRUE(ca->GetItem() == cb->GetItem());
    EXPECT_EQ(ca->GetCrank(), 5);
    EXPECT_EQ(ca->GetPos(), P3(1, 2, 3));
    EXPECT_TRUE(ca->ElementaryPositions().front()->GetItem() == ca->GetItem());

    // Into an existing box: the fields change, its count stays.
    const Ptr<BoxPos3dImpl> into = Place(nullptr, 0);
    EXPECT_EQ(a->Clone(nullptr, into.get()), static_cast<Root*>(into.get()));
    EXPECT_EQ(into->RefCount(), 1);
    EXPECT_EQ(into->GetCrank(), 5);
    EXPECT_TRUE(into->GetItem());

    const Ptr<IItem2d> flat(new Flat(3, 4));
    const Ptr<BoxPos2dImpl> r(new BoxPos2dImpl(flat, 1, P2(7, 8)));
    const Ptr<BoxPos2dImpl> cr = CopyAs<BoxPos2dImpl>(r);
    ASSERT_TRUE(cr);
    EXPECT_FALSE(cr->GetItem() == flat);
    EXPECT_EQ(cr->GetPos(), P2(7, 8));
    EXPECT_EQ(cr->GetCrank(), 1);
}

TEST(BoxPosTest, DefaultStatesAndStoredFields)
{
    const Ptr<BoxPos3dImpl> b(new BoxPos3dImpl);
    EXPECT_FALSE(b->GetItem());
    EXPECT_EQ(b->GetCrank(), 0);
    EXPECT_EQ(b->GetPos(), P3());
    EXPECT_EQ(static_cast<const Root&>(*b).ClassName(), "BoxPos3dImpl");
    EXPECT_EQ(Chain(*b), (std::vector<std::string>{"item_value:11", "crank_value:5", "pos_value:13"}));

    const Ptr<BoxPos2dImpl> r(new BoxPos2dImpl);
    EXPECT_EQ(r->ClassName(), "BoxPos2dImpl");
    EXPECT_EQ(r->GetPos(), P2());
    EXPECT_EQ(Chain(*r), (std::vector<std::string>{"item_value:11", "crank_value:5", "pos_value:13"}));

    const Ptr<tBoxImpl<3>> box(new tBoxImpl<3>);
    const std::vector<std::string> boxChain{"pos_value:13", "size_value:13", "dir_value:5", "vehicle_value:11"};
    EXPECT_EQ(Chain(*box), boxChain);
    const Ptr<tBoxImpl<2>> flatBox(new tBoxImpl<2>);
    EXPECT_EQ(Chain(*flatBox), boxChain);

    // Through the chain: the code is stored unchecked, a foreign object is
    // refused, the position keeps its length.
    Ptr<StorageData> item = b->GetStorageData();
    Ptr<StorageData> crank = item->Next();
    Ptr<StorageData> pos = crank->Next();
    EXPECT_TRUE(crank->SetUShort(30));
    EXPECT_EQ(b->GetCrank(), 30);
    EXPECT_FALSE(item->SetRootRef(Ptr<Root>(new Flat(1, 1))));
    EXPECT_TRUE(item->SetRootRef(Ptr<Root>(Box(1, 2, 3))));
    // For a position, the unsigned value is its number of elements: 3 in space, 2 in the plane.
    // Trying to set it to 2 is refused.
    EXPECT_EQ(pos->ULongValue(), 3u);
    EXPECT_FALSE(pos->SetULongValue(2));
    Ptr<StorageData> y = pos->FirstElement()->Next();
    EXPECT_TRUE(y->SetLong(-40));
    EXPECT_EQ(b->GetPos(), P3(0, -40, 0));
    EXPECT_EQ(r->GetStorageData()->Next()->Next()->ULongValue(), 2u);

    Ptr<StorageData> size = box->GetStorageData()->Next();
    EXPECT_TRUE(size->FirstElement()->Next()->Next()->SetULong(77));
    EXPECT_EQ(box->Size(2), 77u);
    EXPECT_EQ(flatBox->GetStorageDataConst()->ULongValue(), 2u);
}

TEST(BoxPosTest, ReadFieldsDropElementaryPositions)
{
    const Ptr<BoxPos3dImpl> b = Place(Box(1, 2, 3), 0);
    // Holding the old box keeps it alive, so its address cannot be reused and the pointer
    // comparison below is reliable.
    const Ptr<IBoxPos> before = b->ElementaryPositions().front();
    EXPECT_TRUE(b->GetStorageData()->Next()->SetUShort(8));
    // The code was written through the chain and not with SetCrank, so a reader has to finish with
    // AfterRead; the next call then builds a box with code 8.
    ASSERT_TRUE(b->AfterRead());
    const Ptr<IBoxPos> after = b->ElementaryPositions().front();
    EXPECT_FALSE(after == before);
    EXPECT_EQ(after->GetCrank3d(), 8);
}

TEST(BoxPosTest, CreatorMakesTheGeometryClasses)
{
    struct Case {
        const char* id;
        std::size_t fields;
    };
    for (const Case& c : {Case{"BoxImpl3d", 4}, Case{"BoxImpl2d", 4}, Case{"BoxPos3dImpl", 3}, Case{"BoxPos2dImpl", 3},
                          Case{"OneBoxPackedSet", 1}}) {
        const Ptr<Root> made = CreateModelObject(c.id);
        ASSERT_TRUE(made) << c.id;
        EXPECT_EQ(made->ClassName(), c.id);
        // The cast to a reference throws if a created class has no storage. The counts are the
        // lengths of the field chains, so adding a stored field to one of these classes changes
        // its number here.
        EXPECT_EQ(Chain(dynamic_cast<IStorage&>(*made)).size(), c.fields) << c.id;
    }
}

}  // namespace
