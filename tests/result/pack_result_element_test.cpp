/*
 * Checks a packed element as a whole: what it answers for its vehicle, how it measures its load,
 * and how it is read back, stored, copied and shifted. The vehicle and the manager with its packed
 * sets are separate objects that the element refers to, and AfterRead joins them. Step lists, box
 * positions and axle loads are derived values: AfterRead clears them and a copy starts without
 * them. Most tests put a load together with Packed and Holding and compare the answers with
 * figures worked out by hand.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "managers/pack_manager_lorry.h"
#include "model/item_impl.h"
#include "model/vehicle.h"
#include "pack3d/plane.h"
#include "result/pack_result_element.h"
#include "result/packed_set_list.h"
#include "result/result_fakes.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;

// Counts the runs of its after-read hook.
class CountingManager : public PackManagerLorry {
public:
    // The base's work is still done and its result passed on, so only the count is added.
    bool AfterRead() override
    {
        ++after_reads;
        return PackManagerLorry::AfterRead();
    }
    int after_reads = 0;
};

// A vehicle that reports itself open. The default one has quantity 7, which lets a test tell the
// vehicle's own count from the element's; the other constructor takes the sizes and tonnage of a
// measure case.
class OpenVehicle : public Vehicle {
public:
    OpenVehicle() : Vehicle("open", 8000, 2400, 2500, 7, 500.0) {}
    OpenVehicle(ULong l, ULong w, ULong h, double tonnage) : Vehicle("open", l, w, h, 1, tonnage) {}
    bool IsOpen() const override { return true; }
};

TEST(PackResultElementTest, AnswersForItsVehicleButCountsItself)
{
    const Ptr<PackResultElement> e(new PackResultElement);
    EXPECT_EQ(e->GetQuantity(), 0u);
    EXPECT_EQ(e->index_value, 0u);
    EXPECT_TRUE(e->addpack_value);
    EXPECT_FALSE(e->GetVehicle());
    EXPECT_FALSE(e->IsOpen());
    EXPECT_EQ(e->GetLoadLength(), 0);
    // Both axle loads read -1.0 on a new element, through the getters and in the fields.
    EXPECT_EQ(e->GetAxleLoad1(), -1.0);
    EXPECT_EQ(e->GetAxleLoad2(), -1.0);
    EXPECT_EQ(e->axle_load1, -1.0);
    EXPECT_EQ(e->axle_load2, -1.0);
    EXPECT_EQ(e->GetName(), "");

    const Ptr<Vehicle> v(new OpenVehicle);
    e->vehicle_value = v;
    EXPECT_TRUE(e->GetVehicle() == v);
    EXPECT_TRUE(e->IsOpen());
    EXPECT_EQ(e->Size(0), 8000u);
    EXPECT_EQ(e->GetTonnage(), 500.0);
    EXPECT_EQ(e->GetName(), "open");

    e->SetQuantity(3);
    // 3 - 1 leaves 2. Taking 5 from 2 then stops at 0, where a plain unsigned subtraction would
    // wrap round to a huge number.
    e->DecQuantity(1);
    EXPECT_EQ(e->GetQuantity(), 2u);
    e->DecQuantity(5);
    EXPECT_EQ(e->GetQuantity(), 0u);
    // The element counts itself, so the vehicle's quantity must not change with it.
    EXPECT_EQ(v->GetQuantity(), 7u);

    // Numbered by the result: "%s:%02d".
    v->SetName("Lorry");
    // Index 0 adds no suffix. Other numbers are padded to two digits, which is a minimum: 3
    // becomes 03 and 123 is not cut.
    for (const auto& [index, name] : {std::pair<ULong, const char*>{0, "Lorry"}, {3, "Lorry:03"}, {123, "Lorry:123"}}) {
        e->index_value = index;
        EXPECT_EQ(e->GetName(), name);
    }
    e->AssignQuantity(4);
    EXPECT_EQ(e->GetQuantity(), 4u);
}

TEST(PackResultElementTest, AfterReadBindsTheManagerToTheVehicle)
{
    const Ptr<Vehicle> v(new Vehicle("lorry", 13600, 2450, 2700, 1, -1.0));
    const Ptr<CountingManager> m(new CountingManager);
    // Attaching gives the manager a current area, which the next lines need as a plane to put the
    // box into.
    ASSERT_TRUE(m->Attach(v, 1.0, 0));
    auto& floor = dynamic_cast<PlaneImpl&>(*m->CurrentArea());
    floor.push_back(Ptr<BoxPos3dImpl>(new BoxPos3dImpl(Ptr<IItem3d>(new Item3dImpl("box", 1200, 800, 900, 1, 0, 1.0)),
                                                       0, tPointNd<Long, 3>(300, 0, 0))));
    // Takes away the vehicle that Attach set, so that only AfterRead can have put it back.
    m->SetVehicle(Ptr<IVehicle>());

    const Ptr<PackResultElement> e(new PackResultElement);
    e->vehicle_value = v;
    e->pset_value = m;
    EXPECT_TRUE(e->AfterRead());
    EXPECT_TRUE(m->GetVehicle() == v);
    EXPECT_EQ(m->after_reads, 1);
    // The box runs from 300 to 1500. The load length is its extent of 1200, without the gap in
    // front of it.
    EXPECT_EQ(e->GetLoadLength(), 1200);

    // Without a manager there is nothing to bind.
    EXPECT_TRUE(PackResultElement().AfterRead());
}

}  // namespace

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;

// One box of 1000 x 1000 x 1000 and mass 40 in the vehicle.
struct MeasureCase {
    // The vehicle is 1000 wide in each case, so length and height set its volume. A tonnage of
    // -1.0 means no limit, and the rest tonnage is then -1.0 too.
    const char* what;
    ULong length;
    ULong height;
    double tonnage;
    bool open;
    double rest_tonnage;
    double mass_fill;
    double rest_volume;
    double volume_fill;
};

TEST(PackResultElementTest, RestValuesAndFills)
{
    // At 2000 x 1000 x 2000 the vehicle holds 4.0e9 and the box takes 1.0e9: 3.0e9 left, fill
    // 0.25. With tonnage 100, 60 is left and the mass fill is 0.4. Tonnage 0 gives mass fill 1.0
    // and volume 0 gives volume fill 0.0, with no division by zero. The rest volume stops at 0, as
    // in the 500 long vehicle of 0.5e9, but the rest tonnage may go negative: 30 - 40 = -10.
    const MeasureCase cases[] = {
        {"unlimited tonnage", 2000, 2000, -1.0, false, -1.0, 1.0, 3.0e9, 0.25},
        {"tonnage 0", 2000, 2000, 0.0, false, -40.0, 1.0, 3.0e9, 0.25},
        {"tonnage 100", 2000, 2000, 100.0, false, 60.0, 0.4, 3.0e9, 0.25},
        {"volume 0", 0, 2000, 100.0, false, 60.0, 0.4, 0.0, 0.0},
        {"items above the volume", 500, 1000, 30.0, false, -10.0, 40.0 / 30.0, 0.0, 2.0},
        // Measured up to the load's top: 2000 x 1000 x 1000.
        {"open", 2000, 3000, -1.0, true, -1.0, 1.0, 5.0e9, 0.5},
    };
    // The open case mixes two heights. Its rest volume uses the full 3000: 6.0e9 - 1.0e9 = 5.0e9.
    // Its fill uses the load's top at 1000: 1.0e9 of 2.0e9, or 0.5.
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<Vehicle> v = c.open ? Ptr<Vehicle>(new OpenVehicle(c.length, 1000, c.height, c.tonnage))
                                      : Ptr<Vehicle>(new Vehicle("v", c.length, 1000, c.height, 1, c.tonnage));
        const Ptr<PackResultElement> e = Packed(v, Holding({OneBox(0, 1000, 40.0)}));
        EXPECT_EQ(e->GetItemCount(), 1u);
        EXPECT_DOUBLE_EQ(e->Volume(), 1.0e9);
        EXPECT_DOUBLE_EQ(e->GetPackVolume(), 1.0e9);
        EXPECT_DOUBLE_EQ(e->GetLoadMass(), 40.0);
        EXPECT_DOUBLE_EQ(e->RestTonnage(), c.rest_tonnage);
        EXPECT_DOUBLE_EQ(e->GetMassFill(), c.mass_fill);
        EXPECT_DOUBLE_EQ(e->RestVolume(), c.rest_volume);
        EXPECT_DOUBLE_EQ(e->GetVolumeFill(), c.volume_fill);
        EXPECT_DOUBLE_EQ(e->GetPackFill(), c.volume_fill);
        // An open vehicle answers for its height with the top of the load, here 1000 instead of
        // 3000.
        EXPECT_EQ(e->Size(2), c.open ? 1000u : c.height);
    }
}

TEST(PackResultElementTest, MassCentreOfTheLoad)
{
    const Ptr<Vehicle> v(new Vehicle("v", 13600, 2400, 2600, 1, -1.0));
    // Centres at x 1000 and 3000.
    const Ptr<PackResultElement> e = Packed(v, Holding({OneBox(500, 1000, 10.0), OneBox(2500, 1000, 30.0)}));
    // Weighted by mass: (10 x 1000 + 30 x 3000) / 40 = 2500.
    EXPECT_DOUBLE_EQ(e->GetMassCenter()[0], 2500.0);
    EXPECT_DOUBLE_EQ(e->GetMassCenter()[1], 500.0);
    EXPECT_DOUBLE_EQ(e->GetMassCenter()[2], 500.0);

    // A total mass of 0 cannot be divided by, so the centre falls back to the origin.
    const Ptr<PackResultElement> weightless = Packed(v, Holding({OneBox(500, 1000, 0.0)}));
    EXPECT_TRUE(weightless->GetMassCenter() == (tPointNd<double, 3>(0.0, 0.0, 0.0)));
    EXPECT_TRUE(Packed(v, Ptr<IPackManager>())->GetMassCenter() == (tPointNd<double, 3>(0.0, 0.0, 0.0)));

    // Without a vehicle: the load's own centre, and nothing left or filled.
    const Ptr<PackResultElement> bare = Packed(Ptr<IVehicle>(), Holding({OneBox(500, 1000, 10.0)}));
    EXPECT_DOUBLE_EQ(bare->GetMassCenter()[0], 1000.0);
    EXPECT_EQ(bare->GetName(), "");
    // Here 0.0 says there is no vehicle to fill; it differs from the -1.0 of a vehicle without a
    // tonnage limit.
    EXPECT_EQ(bare->RestTonnage(), 0.0);
    EXPECT_EQ(bare->RestVolume(), 0.0);
    EXPECT_EQ(bare->GetMassFill(), 0.0);
    EXPECT_EQ(bare->GetVolumeFill(), 0.0);
    EXPECT_EQ(bare->GetPackFill(), 0.0);
    EXPECT_EQ(bare->Size(0), 0u);
}

TEST(PackResultElementTest, CountsFromAGivenSet)
{
    // The third box is 500 long and the others 1000, so its size shows which one was counted.
    const Ptr<PackManagerStub> m = Holding({OneBox(0, 1000, 1.0), OneBox(1000, 1000, 1.0), OneBox(2000, 500, 1.0)});
    const Ptr<PackResultElement> e = Packed(Ptr<IVehicle>(new Vehicle("v", 13600, 2400, 2600, 1, -1.0)), m);
    EXPECT_EQ(CountItems(*e).size(), 3u);
    tIter<Ptr<IPackedSet>> third = m->Begin();
    third.Next().Next();
    // Counting starts at the set the iterator points to, so the two sets before it are left out.
    const ItemCountMap counts = CountItems(*e, third);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.begin()->first->GetSize(0), 500u);
    EXPECT_EQ(counts.begin()->second, 1u);
    EXPECT_TRUE(CountItems(PackResultElement()).empty());
}

TEST(PackResultElementTest, EmptyWithoutVehicleManagerOrBox)
{
    const Ptr<Vehicle> v(new Vehicle("v", 13600, 2400, 2600, 1, -1.0));
    EXPECT_TRUE(PackResultElement::IsEmpty(nullptr));
    // A loaded manager is not enough: without a vehicle the element counts as empty.
    EXPECT_TRUE(PackResultElement::IsEmpty(Packed(Ptr<IVehicle>(), Holding({OneBox(0, 100, 1.0)})).get()));
    EXPECT_TRUE(PackResultElement::IsEmpty(Packed(v, Ptr<IPackManager>()).get()));
    // The manager does hold a set here, but the set has no box, so it is the boxes that count and
    // not the sets.
    EXPECT_TRUE(PackResultElement::IsEmpty(Packed(v, Holding({Ptr<IPackedSet>(new OneBoxPackedSet)})).get()));
    EXPECT_FALSE(PackResultElement::IsEmpty(Packed(v, Holding({OneBox(0, 100, 1.0)})).get()));
}

TEST(PackResultElementTest, AfterReadTakesOlderPlanesIntoTheManager)
{
    const Ptr<Vehicle> v(new Vehicle("v", 13600, 2400, 2600, 1, -1.0));

    // The manager stored in the planes field.
    {
        const Ptr<PackManagerStub> m = Holding({OneBox(0, 100, 1.0)});
        PackResultElement e;
        e.vehicle_value = v;
        e.planes_value = m;
        // Values left over from before the reading, put in so that the checks below can see them
        // cleared.
        e.step_lists[StepStyle(2)].push_back(Ptr<IBoxPos>(Place(Box(1, 1, 1), 0).get()));
        e.position_map[7] = Ptr<IBoxPos>(Place(Box(1, 1, 1), 0).get());
        e.axle_load1 = 5.0;
        e.axle_load2 = 6.0;
        EXPECT_TRUE(e.AfterRead());
        // The manager moves from the planes field to its own field, and from there it is bound to
        // the vehicle like any other.
        EXPECT_TRUE(e.pset_value == m);
        EXPECT_FALSE(e.planes_value);
        EXPECT_TRUE(m->GetVehicle() == v);
        EXPECT_TRUE(e.step_lists.empty());
        EXPECT_TRUE(e.position_map.empty());
        EXPECT_EQ(e.axle_load1, -1.0);
        EXPECT_EQ(e.axle_load2, -1.0);
    }
    // A list of sets beside the manager: its sets follow the manager's own.
    {
        const Ptr<OneBoxPackedSet> own = OneBox(0, 100, 1.0), a = OneBox(100, 100, 1.0), b = OneBox(200, 100, 1.0);
        const Ptr<PackManagerStub> m = Holding({own});
        const Ptr<PackedSetList> list(new PackedSetList);
        // Expected order in the manager afterwards: own, a, b. Later steps go through the sets in
        // order, so the added ones must not come first.
        list->PushBack(a);
        list->PushBack(b);
        PackResultElement e;
        e.planes_value = list;
        e.pset_value = m;
        EXPECT_TRUE(e.AfterRead());
        EXPECT_FALSE(e.planes_value);
        ASSERT_EQ(m->size(), 3u);
        EXPECT_TRUE(m->front() == own);
        EXPECT_TRUE(m->back() == b);
    }
    // One manager named in both fields keeps its sets once.
    {
        const Ptr<PackManagerStub> m = Holding({OneBox(0, 100, 1.0)});
        PackResultElement e;
        e.planes_value = m;
        // Treating the planes as a list to append would give the manager its own set a second
        // time; the size of 1 shows that the two fields are compared.
        e.pset_value = m;
        EXPECT_TRUE(e.AfterRead());
        EXPECT_EQ(m->size(), 1u);
        EXPECT_FALSE(e.planes_value);
    }
    // Sets without any manager: the element stays without one.
    {
        const Ptr<PackedSetList> list(new PackedSetList);
        list->PushBack(OneBox(0, 100, 1.0));
        PackResultElement e;
        e.vehicle_value = v;
        e.planes_value = list;
        EXPECT_TRUE(e.AfterRead());
        // No manager is made up for the loose sets, so they add nothing to the load, and the
        // element counts as empty although it has a vehicle.
        EXPECT_FALSE(e.pset_value);
        EXPECT_EQ(e.GetLoadMass(), 0.0);
        EXPECT_TRUE(PackResultElement::IsEmpty(&e));
    }
}

TEST(PackResultElementTest, StoredFieldsRoundTrip)
{
    const Ptr<IVehicle> v = OfKind(kKindContainer, "Lorry", 13600, 2400, 2600, 20000.0);
    const Ptr<PackResultElement> e = Packed(v, Holding({OneBox(0, 1000, 10.0), OneBox(1000, 500, 30.0)}));
    e->quantity_value = 2;
    e->index_value = 3;
    e->addpack_value = false;
    // The number belongs to the element's name alone; the vehicle keeps the plain one.
    EXPECT_EQ(e->GetName(), "Lorry:03");
    // Fixes the names, the kinds and the order of the stored fields. Changing any of them changes
    // the written format.
    EXPECT_EQ(Chain(*e), (std::vector<std::string>{"vehicle_value:11", "planes_value:11", "pset_value:11",
                                                   "quantity_value:7", "index_value:7", "addpack_value:1"}));

    // Only a vehicle goes into the vehicle field.
    const Ptr<StorageData> field = e->GetField("vehicle_value");
    ASSERT_TRUE(field);
    // A refused object leaves the field as it was, which the next line checks.
    EXPECT_FALSE(field->SetRootRef(Ptr<Root>(Box(1, 1, 1).get())));
    EXPECT_TRUE(e->vehicle_value == v);
    // The planes field refuses a vehicle but takes a list of sets, while the manager's field
    // refuses such a list.
    EXPECT_FALSE(e->GetField("planes_value")->SetRootRef(Ptr<Root>(v.get())));
    EXPECT_FALSE(e->GetField("pset_value")->SetRootRef(Ptr<Root>(new PackedSetList)));
    EXPECT_TRUE(e->GetField("planes_value")->SetRootRef(Ptr<Root>(new PackedSetList)));
    // Clears the list just accepted, so the text is written from the element as it was set up.
    e->planes_value = nullptr;

    const std::string text = Written(*e);
    EXPECT_NE(text.find("PackResultElement"), std::string::npos) << text;
    const Ptr<PackResultElement> back(new PackResultElement);
    const Ptr<RecordingLogger> log = ReadInto(text, *back);
    // The reader logged nothing, so each field was accepted.
    EXPECT_TRUE(log->calls.empty()) << ::testing::PrintToString(log->calls);
    ASSERT_TRUE(back->vehicle_value);
    ASSERT_TRUE(back->pset_value);
    EXPECT_EQ(back->index_value, 3u);
    EXPECT_EQ(back->GetQuantity(), 2u);
    EXPECT_FALSE(back->IsAddPack());
    // The manager must point to the vehicle object that was read along with it, not to a second
    // one equal to it.
    EXPECT_TRUE(back->pset_value->GetVehicle() == back->vehicle_value);
    EXPECT_EQ(back->pset_value->Size(), 2u);
    EXPECT_DOUBLE_EQ(back->GetLoadMass(), 40.0);
    // The boxes lie end to end, 0 to 1000 and 1000 to 1500.
    EXPECT_EQ(back->GetLoadLength(), 1500);
    // Writing the read element again must give the same text, which also covers fields that are
    // not checked one by one.
    EXPECT_EQ(Written(*back), text);
}

TEST(PackResultElementTest, CopiesShareWhatTheSourcesShared)
{
    const Ptr<Vehicle> v(new Vehicle("v", 13600, 2400, 2600, 1, -1.0));
    const Ptr<PackManagerStub> m = Holding({OneBox(0, 1000, 10.0)});
    // Two elements over the same vehicle and manager: the sharing that the copies have to
    // reproduce.
    const Ptr<PackResultElement> a = Packed(v, m), b = Packed(v, m);
    a->quantity_value = 4;
    a->index_value = 2;
    a->addpack_value = false;
    // From here on come values that a copy must not take over: the older planes, the derived lists
    // and the axle loads.
    a->planes_value = Ptr<PackedSetList>(new PackedSetList);
    // Indexing alone adds an entry with an empty list, which is enough to see whether entries are
    // copied.
    a->step_lists[StepStyle(0)];
    a->position_map[1] = Ptr<IBoxPos>(Place(Box(1, 1, 1), 0).get());
    a->axle_load1 = 3.0;
    a->axle_load2 = 4.0;

    CopyMap map;
    // Both copies use one map. The first call records what it copied, and the second finds the
    // vehicle and manager there instead of copying them again.
    const Ptr<Root> ca(a->Clone(&map)), cb(b->Clone(&map));
    const auto* x = dynamic_cast<PackResultElement*>(ca.get());
    const auto* y = dynamic_cast<PackResultElement*>(cb.get());
    ASSERT_TRUE(x && y);
    // The map is keyed by the Root part of the source, so the pointer is cast to that type before
    // the lookup.
    EXPECT_TRUE(map[static_cast<Root*>(a.get())] == x);
    EXPECT_TRUE(map[static_cast<Root*>(b.get())] == y);
    ASSERT_TRUE(x->pset_value && x->vehicle_value);
    // The copies share one new manager and one new vehicle, and neither is the source's.
    EXPECT_FALSE(x->pset_value == m);
    EXPECT_FALSE(x->vehicle_value == v);
    EXPECT_TRUE(x->pset_value == y->pset_value);
    EXPECT_TRUE(x->vehicle_value == y->vehicle_value);
    // The link from manager to vehicle must also lead to the copy, or the new manager would still
    // refer to the source's vehicle.
    EXPECT_TRUE(x->pset_value->GetVehicle() == x->vehicle_value);
    EXPECT_EQ(x->pset_value->Size(), 1u);
    EXPECT_EQ(x->GetQuantity(), 4u);
    EXPECT_EQ(x->index_value, 2u);
    EXPECT_FALSE(x->IsAddPack());
    EXPECT_FALSE(x->planes_value);
    EXPECT_TRUE(x->step_lists.empty());
    EXPECT_TRUE(x->position_map.empty());
    EXPECT_EQ(x->axle_load1, -1.0);
    EXPECT_EQ(x->axle_load2, -1.0);

    // Into an element target; any other target gives a new element.
    const Ptr<PackResultElement> target(new PackResultElement);
    // The target itself is filled and returned, so the result is compared as a plain pointer and
    // not given a second owner.
    EXPECT_EQ(a->Clone(nullptr, target.get()), target.get());
    EXPECT_EQ(target->GetQuantity(), 4u);
    // A vehicle cannot take an element's fields, so the call returns a new object, which this Ptr
    // then owns.
    const Ptr<Root> other(a->Clone(nullptr, v.get()));
    EXPECT_TRUE(dynamic_cast<PackResultElement*>(other.get()));
}

}  // namespace

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;

// The boxes of every set with their places, in set order.
std::vector<std::pair<const IBoxPos3d*, tPointNd<Long, 3>>> Places(const IPackManager& manager)
{
    // The pointers do not own the boxes; they identify them, so a later call can show that the
    // same objects were moved. The positions are copies and keep the old places.
    std::vector<std::pair<const IBoxPos3d*, tPointNd<Long, 3>>> out;
    for (tIter<Ptr<IPackedSet>> it = manager.Begin(); !it.AtEnd(); ++it)
        for (tIter<Ptr<IBoxPos3d>> b = (*it)->Begin(); !b.AtEnd(); ++b) out.emplace_back((*b).get(), (*b)->GetPos());
    return out;
}

// A load packed into the front half of a lorry, as the axle pass's front
// part packs it, in sets of three kinds: two planes, one on the other, a set of
// one box and a set of several. Moved along the length, every box moves by
// the same distance and stays inside, and the planes take the whole vehicle
// as their area again.
TEST(PackResultElementTest, AShiftAlongTheLengthMovesEverySetKind)
{
    const Ptr<Vehicle> v(new Vehicle("lorry", 8000, 2400, 2600, 1, -1.0));
    const Ptr<PackManagerLorry> m(new PackManagerLorry);
    // Half the length is made available, so the free area taken below is 4000 of the vehicle's
    // 8000.
    m->mod[0] = 0.5;
    ASSERT_TRUE(m->Attach(v, 1.0, 3));
    const Ptr<IBox> front = m->FreeArea();
    ASSERT_TRUE(front);
    ASSERT_EQ(front->Size(0), 4000u);
    const Ptr<Item3dImpl> crate(new Item3dImpl("crate", 1200, 800, 900, 9, 0, 500.0));
    const auto crateAt = [&](Long x, Long z) {
        return Ptr<BoxPos3dImpl>(new BoxPos3dImpl(Ptr<IItem3d>(crate.get()), 0, tPointNd<Long, 3>(x, 0, z)));
    };
    // The floor plane's area is the front half, not the vehicle, which is what the shift has to
    // undo.
    const Ptr<PlaneImpl> floor(new PlaneImpl(front, -1.0, Ptr<IPlane>()));
    floor->push_back(crateAt(0, 0));
    floor->push_back(crateAt(1200, 0));
    // The floor is worked out before the next plane is built on top of it.
    ASSERT_TRUE(floor->Recalc());
    const Ptr<PlaneImpl> top(new PlaneImpl(Ptr<IPlane>(floor.get()), -1.0, Ptr<IPlane>()));
    // A crate is 900 high, so z 900 puts this one right on the floor plane's first crate.
    top->push_back(crateAt(0, 900));
    ASSERT_TRUE(top->Recalc());
    m->AddPackedSet(floor);
    m->AddPackedSet(top);
    // This box fills 2400 to 3400 along x, behind the two crates. The pair in the next set lies
    // side by side across the width, from 3400 to 3900.
    m->AddPackedSet(OneBox(2400, 1000, 300.0));
    m->AddPackedSet(SetOf({At(Box(500, 500, 500, 100.0), 3400), At(Box(500, 500, 500, 100.0), 3400, 500)}));
    const Ptr<PackResultElement> e = Packed(v, m);
    const auto before = Places(*m);
    // Two crates on the floor, one on top, the single box and the pair.
    ASSERT_EQ(before.size(), 6u);
    const double centre = e->GetMassCenter()[0];

    // The load ends at 3900, so moved by 4000 it ends at 7900 and still fits into 8000.
    e->ShiftAlongLength(4000);

    const auto after = Places(*m);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        // The same box objects in the same order: they are moved in place, not replaced.
        EXPECT_EQ(after[i].first, before[i].first);
        EXPECT_EQ(after[i].second[0], before[i].second[0] + 4000);
        EXPECT_EQ(after[i].second[1], before[i].second[1]);
        EXPECT_EQ(after[i].second[2], before[i].second[2]);
    }
    // Checks each set against the whole vehicle, from the origin to its far corner.
    for (tIter<Ptr<IPackedSet>> it = m->Begin(); !it.AtEnd(); ++it)
        EXPECT_TRUE(CheckPackedSetBoxes(**it, tPointNd<Long, 3>(0, 0, 0), tPointNd<Long, 3>(8000, 2400, 2600)));
    // With one shift for the whole load, the centre of mass moves by just that distance.
    EXPECT_DOUBLE_EQ(e->GetMassCenter()[0], centre + 4000.0);
    // The floor plane's area is the whole vehicle; the plane on it has none
    // of its own.
    ASSERT_TRUE(floor->GetVehicle());
    EXPECT_EQ(floor->GetVehicle()->GetPos()[0], 0);
    EXPECT_EQ(floor->GetVehicle()->Size(0), 8000u);
    EXPECT_FALSE(top->vehicle);
    // The share of the length set to 0.5 above is back at the full length after the shift.
    EXPECT_EQ(m->mod[0], 1.0);
}

}  // namespace
