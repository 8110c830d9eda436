/*
 * Checks a list of packed vehicles as a whole: its sums and means, numbering, copying, XML round
 * trip, item counts and the limits it hands to a combiner. The helpers build from the inside out,
 * box into set, set into manager, manager and vehicle into an element, elements into a result, so
 * the expected numbers follow from the few sizes a test gives. Null entries are mixed in because a
 * result may hold them: they count towards its size but add nothing to a sum. Closed and open
 * vehicles are summed apart, so several tests turn on IsOpen.
 */
#include "result/pack_result.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/method.h"
#include "engine/creator.h"
#include "model/vehicle.h"
#include "result/result_fakes.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Closed unless told; its own combiner limit shows that it was asked.
class HeightVehicle : public Vehicle {
public:
    HeightVehicle(const std::string& name, ULong height, bool open)
        : Vehicle(name, 1000, 500, height, 1, -1.0), open_(open)
    {
    }
    bool IsOpen() const override { return open_; }
    void Constrain(const Ptr<IBlockCombiner>& combiner) override
    {
        // Adding the height instead of taking a maximum lets the sum tell who was asked: 300 + 400
        // + 900 needs all three vehicles, the open one included.
        combiner->SetMaxSize(combiner->GetMaxSize() + Size(2));
    }

private:
    bool open_;
};

Ptr<PackResultElement> On(const Ptr<IVehicle>& vehicle, ULong index = 0)
{
    Ptr<PackResultElement> e(new PackResultElement);
    e->vehicle_value = vehicle;
    e->index_value = index;
    return e;
}

TEST(PackResult, ElementNameCarriesItsIndex)
{
    // Index 0 adds no suffix. Other indexes follow a colon, padded to two digits, so 3 gives 03
    // while 120 keeps its three digits.
    const Ptr<IVehicle> v(new Vehicle("Lorry 7", 100, 100, 100, 1, -1.0));
    EXPECT_EQ(On(v)->GetName(), "Lorry 7");
    EXPECT_EQ(On(v, 3)->GetName(), "Lorry 7:03");
    EXPECT_EQ(On(v, 120)->GetName(), "Lorry 7:120");
    EXPECT_EQ(On(Ptr<IVehicle>(), 2)->GetName(), "");  // no vehicle, no name
}

TEST(PackResult, ClosedVehiclesSetTheHeightAndEveryVehicleConstrains)
{
    const Ptr<PackResult> result(new PackResult);
    EXPECT_EQ(result->GetMaxLoadHeight(), 0u);
    result->Append(On(Ptr<IVehicle>(new HeightVehicle("a", 300, false))));
    result->Append(On(Ptr<IVehicle>(new HeightVehicle("b", 900, true))));
    result->Append(On(Ptr<IVehicle>()));
    const auto second = std::next(result->GetElements().begin());
    // The returned position is kept for Remove below, which takes out c and lets the height fall
    // from 400 back to 300.
    const auto inserted = result->Insert(second, On(Ptr<IVehicle>(new HeightVehicle("c", 400, false))));
    EXPECT_EQ(result->Size(), 4u);
    // b is open, so its 900 does not count and the closed 400 wins over the closed 300.
    EXPECT_EQ(result->GetMaxLoadHeight(), 400u);
    const Ptr<vehtest::FakeCombiner> combiner(new vehtest::FakeCombiner);
    result->Constrain(Ptr<IBlockCombiner>(combiner.get()));
    EXPECT_EQ(combiner->max_size, 300u + 400u + 900u);
    result->Remove(inserted);
    EXPECT_EQ(result->GetMaxLoadHeight(), 300u);
    EXPECT_EQ(result->Size(), 3u);
}

}  // namespace

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;

// The quantity that stands for unlimited. Being the largest 32-bit value, it can make a product
// wrap, as the running metres below do.
constexpr ULong kAll = 0xFFFFFFFF;

// A vehicle of length x 1 x height, closed unless told.
class TestVehicle : public Vehicle {
public:
    TestVehicle(const std::string& name, ULong length, ULong height, ULong quantity, double tonnage, bool open)
        : Vehicle(name, length, 1, height, quantity, tonnage), open_(open)
    {
    }
    bool IsOpen() const override { return open_; }

private:
    bool open_;
};

Ptr<IVehicle> Veh(ULong length, ULong height, ULong quantity, double tonnage, bool open = false,
                  const std::string& name = "v")
{
    return Ptr<IVehicle>(new TestVehicle(name, length, height, quantity, tonnage, open));
}

// One box of boxLength x 1 x 1 and the mass, in vehicles loaded this way.
Ptr<PackResultElement> Load(const Ptr<IVehicle>& vehicle, ULong boxLength, double mass, ULong quantity)
{
    const Ptr<OneBoxPackedSet> set(new OneBoxPackedSet);
    set->SetElement(At(Box(boxLength, 1, 1, mass), 0));
    const Ptr<PackResultElement> e = Packed(vehicle, Holding({set}));
    // Must come after Packed, which sets the quantity to 1 itself.
    e->quantity_value = quantity;
    return e;
}

Ptr<PackResult> ResultOf(std::initializer_list<Ptr<PackResultElement>> elements)
{
    const Ptr<PackResult> r(new PackResult);
    for (const Ptr<PackResultElement>& e : elements) r->Append(e);
    return r;
}

const Ptr<PackResultElement> kNone;

// The fields from items to metres cover closed vehicles, the open_ ones open vehicles. A free
// figure is capacity less load. A -1 marks an unlimited total, whereas the -3 of the overloaded
// case is a real difference, 2 - 5.
struct SumCase {
    const char* what;
    std::function<Ptr<PackResult>()> make;
    ULong items;
    double item_volume, pack_volume, mass, vehicle_volume, vehicle_tonnage, free_volume, free_tonnage;
    Long metres;
    double open_item_volume, open_mass, open_vehicle_volume, open_vehicle_tonnage;
    bool all_open;
    ULong max_height;
};

// The vehicle: 10 x 1 x 2, tonnage 100; the box: 2 x 1 x 1 of mass 5.
TEST(PackResultSums, OverTheElementsAndTheirQuantities)
{
    // Quantity 3 multiplies one loaded vehicle: volume 20 x 3 = 60, free volume (20 - 2) x 3 = 54,
    // free tonnage (100 - 5) x 3 = 285, metres 2 x 3 = 6. An unlimited vehicle quantity turns the
    // free figures to -1; an unlimited element quantity does so to the vehicle totals, and its
    // metres wrap, 2 x 0xFFFFFFFF being -2 as a signed 32-bit number. One vehicle without a mass
    // limit makes both tonnage totals -1. Quantity 0 clears the sums but leaves the height of 2.
    const SumCase cases[] = {
        {"empty", [] { return ResultOf({}); }, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 0},
        {"one closed element of quantity 3", [] { return ResultOf({Load(Veh(10, 2, 1, 100), 2, 5, 3)}); },
         3, 6, 6, 15, 60, 300, 54, 285, 6, 0, 0, 0, 0, false, 2},
        {"vehicle of unlimited quantity", [] { return ResultOf({Load(Veh(10, 2, kAll, 100), 2, 5, 3)}); },
         3, 6, 6, 15, 60, 300, -1, -1, 6, 0, 0, 0, 0, false, 2},
        {"element of unlimited quantity", [] { return ResultOf({Load(Veh(10, 2, 1, 100), 2, 5, kAll)}); },
         kAll, 2.0 * kAll, 2.0 * kAll, 5.0 * kAll, -1, -1, 18.0 * kAll, 95.0 * kAll, -2, 0, 0, 0, 0, false, 2},
        {"A then B without mass limit",
         [] { return ResultOf({Load(Veh(10, 2, 1, 100), 2, 5, 1), kNone, Load(Veh(10, 3, 1, -1.0), 2, 5, 1)}); },
         2, 4, 4, 10, 50, -1, 46, -1, 4, 0, 0, 0, 0, false, 3},
        {"overloaded", [] { return ResultOf({Load(Veh(10, 2, 1, 2.0), 2, 5, 1)}); },
         1, 2, 2, 5, 20, 2, 18, -3, 2, 0, 0, 0, 0, false, 2},
        {"quantity 0", [] { return ResultOf({Load(Veh(10, 2, 1, 100), 2, 5, 0)}); },
         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 2},
        {"without a vehicle", [] { return ResultOf({kNone, Load(Ptr<IVehicle>(), 2, 5, 2)}); },
         2, 4, 4, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 0},
        {"one open element", [] { return ResultOf({Load(Veh(10, 2, 1, 100, true), 2, 5, 2)}); },
         0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 10, 40, 200, true, 0},
        {"open vehicle of unlimited quantity",
         [] { return ResultOf({Load(Veh(10, 2, kAll, 100, true), 2, 5, 1), Load(Veh(10, 2, 1, 100), 2, 5, 1)}); },
         1, 2, 2, 5, 20, 100, 18, 95, 2, 2, 5, -1, -1, false, 2},
    };
    // An element without a vehicle still counts its items but adds no vehicle figures and no
    // metres. For an open vehicle of unlimited quantity the vehicle totals themselves become -1,
    // while for a closed one just the free figures do.
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<PackResult> r = c.make();
        EXPECT_EQ(r->GetItemCount(), c.items);
        EXPECT_DOUBLE_EQ(r->GetItemVolume(), c.item_volume);
        EXPECT_DOUBLE_EQ(r->GetPackVolume(), c.pack_volume);
        EXPECT_DOUBLE_EQ(r->GetPackedMass(), c.mass);
        EXPECT_DOUBLE_EQ(r->GetVehicleVolume(), c.vehicle_volume);
        EXPECT_DOUBLE_EQ(r->GetVehicleTonnage(), c.vehicle_tonnage);
        EXPECT_DOUBLE_EQ(r->Volume(), c.free_volume);
        EXPECT_DOUBLE_EQ(r->GetTotalTonnage(), c.free_tonnage);
        EXPECT_EQ(r->GetRunningMeters(), c.metres);
        EXPECT_DOUBLE_EQ(r->GetOpenItemVolume(), c.open_item_volume);
        EXPECT_DOUBLE_EQ(r->GetOpenPackedMass(), c.open_mass);
        EXPECT_DOUBLE_EQ(r->GetOpenVehicleVolume(), c.open_vehicle_volume);
        EXPECT_DOUBLE_EQ(r->GetOpenVehicleTonnage(), c.open_vehicle_tonnage);
        // An empty result gives false, and so does one whose elements have no vehicle.
        EXPECT_EQ(r->AllElementsOpen(), c.all_open);
        EXPECT_EQ(r->GetMaxLoadHeight(), c.max_height);
    }
}

struct MeanCase {
    const char* what;
    std::function<Ptr<PackResult>()> make;
    double fill;
};

// Each fill (volume, pack and mass alike) is the box's share of a vehicle
// of tonnage 10 whose length is given: a box of 2 and mass 5 fills 4 by 0.5.
TEST(PackResultMeans, WeighEachElementByItsQuantity)
{
    const auto half = [](ULong q, bool open = false) { return Load(Veh(4, 1, 1, 10, open), 2, 5, q); };
    const auto full = [](ULong q) { return Load(Veh(2, 1, 1, 5), 2, 5, q); };
    // The mean is the sum of fill times quantity over the sum of quantities: (0.5 x 1 + 1.0 x 3) /
    // 4 = 0.875. Quantities adding up to 0 give 0, not a division by zero. An open element beside
    // a closed one is left out; counting it would give (0.5 x 4 + 1.0) / 5 = 0.6. With no closed
    // element the open ones are averaged.
    const MeanCase cases[] = {
        {"empty", [] { return ResultOf({}); }, 0.0},
        {"0.5 once and 1.0 three times", [&] { return ResultOf({half(1), kNone, full(3)}); }, 0.875},
        {"quantity 0 weighs nothing", [&] { return ResultOf({half(0), full(2)}); }, 1.0},
        {"all of quantity 0", [&] { return ResultOf({half(0), full(0)}); }, 0.0},
        {"an open element beside a closed one", [&] { return ResultOf({half(4, true), full(1)}); }, 1.0},
        // Open: measured up to the load's top, 4 x 1 x 1 of a vehicle 5 high.
        {"only open elements", [] { return ResultOf({Load(Veh(4, 5, 1, 10, true), 2, 5, 2)}); }, 0.5},
    };
    for (const MeanCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Ptr<PackResult> r = c.make();
        EXPECT_DOUBLE_EQ(r->GetMeanVolumeFill(), c.fill);
        EXPECT_DOUBLE_EQ(r->GetMeanPackFill(), c.fill);
        EXPECT_DOUBLE_EQ(r->GetMeanMassFill(), c.fill);
    }
}

TEST(PackResultBookkeeping, NumbersTheElementsOfEachVehicle)
{
    const Ptr<IVehicle> v = Veh(10, 2, 1, 100, false, "V"), w = Veh(10, 2, 1, 100, false, "W");
    const Ptr<PackResultElement> e[] = {Load(v, 2, 5, 1), Load(v, 2, 5, 1), Load(w, 2, 5, 1), Load(v, 2, 5, 1)};
    const Ptr<PackResult> r = ResultOf({e[0], e[1], kNone, e[2], e[3]});
    // Counting runs per vehicle and resumes after a break: the last V element gets 3 although W
    // stands in between. The null entry takes no number, so four values are expected for a list of
    // five.
    r->NumberElements();
    EXPECT_EQ(r->Size(), 5u);
    const ULong indexes[] = {1, 2, 1, 3};
    const char* names[] = {"V:01", "V:02", "W:01", "V:03"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i]->index_value, indexes[i]);
        EXPECT_EQ(e[i]->GetName(), names[i]);
    }
    // Numbering again counts from 1 again.
    r->NumberElements();
    EXPECT_EQ(e[3]->index_value, 3u);

    // Positions count null entries, so e[2] stands at 3. A miss is reported as the size of the
    // list, 5 here and 0 for an empty result. Searching for null is a miss too, although the list
    // holds a null entry.
    EXPECT_EQ(r->IndexOf(e[0]), 0u);
    EXPECT_EQ(r->IndexOf(e[2]), 3u);
    EXPECT_EQ(r->IndexOf(kNone), 5u);
    const Ptr<PackResultElement> elsewhere = Load(v, 2, 5, 1);
    EXPECT_EQ(r->IndexOf(elsewhere), 5u);
    EXPECT_EQ(ResultOf({})->IndexOf(e[0]), 0u);
}

TEST(PackResultBookkeeping, WorkTimeRunsFromTheStart)
{
    const FakeClock clock(1000000);
    const Ptr<PackResult> r = ResultOf({});
    EXPECT_EQ(r->GetWorkTime(), 0.0);
    // The argument is the moment of the start; what is kept is the clock's now less that start,
    // 1000000 - 999995 = 5.
    r->SetWorkTime(999995);
    EXPECT_EQ(r->GetWorkTime(), 5.0);
    // A start after now: a signed difference.
    r->SetWorkTime(1000003);
    EXPECT_EQ(r->GetWorkTime(), -3.0);
}

TEST(PackResultCopy, AnElementStandingTwiceIsCopiedOnce)
{
    const Ptr<PackResultElement> a = Load(Veh(10, 2, 1, 100), 2, 5, 3), b = Load(Veh(10, 2, 1, 100), 2, 5, 1);
    const Ptr<PackResult> source = ResultOf({a, a, kNone, b});
    {
        // The work time is worked out when it is set, 1000 - 993 = 7, so the copy below still
        // shows 7 after this clock has gone out of scope.
        const FakeClock clock(1000);
        source->SetWorkTime(993);
    }
    // Records which copy belongs to which original, so the second entry of a can share the copy
    // made for the first.
    CopyMap map;
    const Ptr<Root> made(source->Clone(&map));
    const auto* copy = dynamic_cast<PackResult*>(made.get());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source.get());
    EXPECT_TRUE(map[static_cast<Root*>(source.get())] == made.get());
    const std::vector<Ptr<PackResultElement>> got(copy->GetElements().begin(), copy->GetElements().end());
    ASSERT_EQ(got.size(), 4u);
    ASSERT_TRUE(got[0] && got[3]);
    EXPECT_TRUE(got[0] == got[1]);
    EXPECT_FALSE(got[0] == a);
    EXPECT_FALSE(got[2]);
    EXPECT_FALSE(got[3] == b);
    EXPECT_EQ(got[0]->GetQuantity(), 3u);
    EXPECT_EQ(copy->GetWorkTime(), 7.0);
    EXPECT_DOUBLE_EQ(copy->GetItemVolume(), source->GetItemVolume());

    // A result target is emptied and filled; any other target gives a new result.
    const Ptr<PackResult> target = ResultOf({Load(Veh(10, 2, 1, 100), 2, 5, 9)});
    EXPECT_EQ(source->Clone(nullptr, target.get()), target.get());
    // Four entries and not five: the target's own element of quantity 9 is gone, and the first now
    // has the source's 3.
    EXPECT_EQ(target->Size(), 4u);
    EXPECT_EQ(target->GetElements().front()->GetQuantity(), 3u);
    const Ptr<Root> other(source->Clone(nullptr, a.get()));
    EXPECT_TRUE(dynamic_cast<PackResult*>(other.get()));
}

}  // namespace
namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;

Ptr<PackResultElement> Holds(const Ptr<IVehicle>& vehicle, ULong quantity, std::initializer_list<Ptr<IPackedSet>> sets)
{
    const Ptr<PackResultElement> e = Packed(vehicle, Holding(sets));
    e->quantity_value = quantity;
    return e;
}

// The storage tests lean on these numbers: V stands for two vehicles with a box of mass 5, W for
// one with masses 4 and 1, so the mass is 2 x 5 + 5 = 15 and the item count 2 x 1 + 2 = 4. The
// fake clock keeps the written work time the same on each run.
Ptr<PackResult> StoredResult()
{
    const Ptr<PackResult> r(new PackResult);
    r->Append(Holds(OfKind(kKindContainer, "V", 10000, 1000, 2000, 100.0), 2, {OneBox(0, 2000, 5.0)}));
    r->Append(Holds(OfKind(kKindContainer, "W", 8000, 1000, 1000, 50.0), 1, {OneBox(0, 1000, 4.0), OneBox(1000, 500, 1.0)}));
    const FakeClock clock(1000);
    r->SetWorkTime(993);
    return r;
}

TEST(PackResultStorage, ElementsAndWorkTimeSurviveTheEngineXml)
{
    const Ptr<PackResult> r = StoredResult();
    EXPECT_EQ(Chain(*r), (std::vector<std::string>{"elements:13", "work_time:8"}));
    const std::string text = Written(*r);
    const Ptr<PackResult> back = DynamicCast<PackResult>(CreateModelObject("PackResult"));
    ASSERT_TRUE(back);
    const Ptr<RecordingLogger> log = ReadInto(text, *back);
    EXPECT_TRUE(log->calls.empty()) << ::testing::PrintToString(log->calls);
    ASSERT_EQ(back->Size(), 2u);
    EXPECT_EQ(back->GetWorkTime(), 7.0);
    EXPECT_EQ(back->GetElements().front()->GetQuantity(), 2u);
    EXPECT_EQ(back->GetElements().back()->Size(0), 8000u);
    EXPECT_DOUBLE_EQ(back->GetPackedMass(), 15.0);
    // Adds up the lengths of the loads, not of the vehicles: 2 x 2000 + 1500.
    EXPECT_EQ(back->GetRunningMeters(), 5500);
    EXPECT_EQ(Written(*back), text);
}

// A vehicle where an element belongs reads as an empty entry, and no
// summary trips over it.
TEST(PackResultStorage, AVehicleAmongTheElementsReadsAsAnEmptyEntry)
{
    const Ptr<PackResult> r = StoredResult();
    std::string text = Written(*r);
    // Must match the writer's output to the character, line break included, as it is searched for
    // and then cut out by its length. If the format changes, the assertion below stops the test
    // and prints the text.
    const std::string head = "<element type=\"Block\" name=\"elements\" size=\"2\" etype=\"RootRef\">\n";
    const std::size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    // The vehicle's own fields, between its document's first and last lines.
    const std::string alone = Written(*DynamicCast<IStorage>(OfKind(kKindContainer, "X", 500, 500, 500, 7.0)));
    // Starts after the line with the root tag; together with the rfind for the closing tag this
    // leaves whole lines that fit into another document.
    const std::size_t from = alone.find('\n', alone.find("<kesl")) + 1;
    const std::string fields = alone.substr(from, alone.rfind("</kesl>") - from);
    // The announced size goes from 2 to 3 along with the extra entry, which stands in front of the
    // two real elements.
    text.replace(at, head.size(), "<element type=\"Block\" name=\"elements\" size=\"3\" etype=\"RootRef\">\n"
                                  "<element val=\"99\" storage=\"VehicleWithInfo\">\n" + fields + "</element>\n");

    const Ptr<PackResult> back(new PackResult);
    ReadInto(text, *back);
    ASSERT_EQ(back->Size(), 3u);
    EXPECT_FALSE(back->GetElements().front());
    back->NumberElements();
    // The last element is the first of W and is numbered 1, while its position is 2 because the
    // empty entry counts there.
    EXPECT_EQ(back->GetElements().back()->index_value, 1u);
    EXPECT_EQ(back->IndexOf(back->GetElements().back()), 2u);
    EXPECT_EQ(back->GetItemCount(), 4u);
    EXPECT_DOUBLE_EQ(back->GetItemVolume(), r->GetItemVolume());
    // 2 x 100 + 50: the tonnage of 7 from the inserted vehicle does not show up.
    EXPECT_DOUBLE_EQ(back->GetVehicleTonnage(), 250.0);
    EXPECT_DOUBLE_EQ(back->GetTotalTonnage(), 2 * 95.0 + 45.0);
    EXPECT_DOUBLE_EQ(back->Volume(), r->Volume());
    EXPECT_DOUBLE_EQ(back->GetMeanVolumeFill(), r->GetMeanVolumeFill());
    EXPECT_DOUBLE_EQ(back->GetOpenVehicleVolume(), 0.0);
    EXPECT_FALSE(back->AllElementsOpen());
    EXPECT_EQ(back->GetMaxLoadHeight(), 2000u);
    // Three box objects were packed, one in V and two in W. Quantities raise the counts, not the
    // number of entries.
    EXPECT_EQ(back->GetPartCounts().size(), 3u);
    EXPECT_EQ(back->GetUnitCounts().size(), 3u);
    const Ptr<Root> copy(back->Clone());
    EXPECT_FALSE(dynamic_cast<PackResult&>(*copy).GetElements().front());
}

TEST(PackResultItems, PartsAndUnitsOfEachFamily)
{
    const Ptr<Item3dImpl> a = Box(1, 1, 1, 1.0, 1, "A"), b = Box(1, 1, 1, 1.0, 1, "B"), c = Box(1, 1, 1, 1.0, 1, "C");
    // a stands twice in the first set and b once in the second, so a quantity of 2 makes 4 of a
    // and 2 of b. c lies in an open vehicle and is therefore missing from the parts.
    const Ptr<IPackManager> closed = Holding({SetOf({At(a, 0), At(a, 1)}), SetOf({At(b, 2)})});
    const Ptr<PackResultElement> e = Packed(Veh(10, 2, 1, 100), closed);
    e->quantity_value = 2;
    const Ptr<PackResultElement> open = Packed(Veh(10, 2, 1, 100, true), Holding({SetOf({At(c, 0)})}));
    const Ptr<PackResult> r = ResultOf({e, kNone, open});

    const auto count = [](const ItemCountMap& m, const Ptr<Item3dImpl>& item) {
        const auto it = m.find(Ptr<IItem>(item.get()));
        return it == m.end() ? 0u : it->second;
    };
    const ItemCountMap parts = r->GetPartCounts();
    EXPECT_EQ(parts.size(), 2u);
    EXPECT_EQ(count(parts, a), 4u);
    EXPECT_EQ(count(parts, b), 2u);
    ItemCountMap scaled;
    // The factor comes on top of the quantity: 2 in the set x 2 vehicles x 3 = 12.
    r->CollectParts(scaled, 3);
    EXPECT_EQ(count(scaled, a), 12u);

    const ItemCountList list = r->GetPartList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.begin()->first == a);
    EXPECT_EQ(list.begin()->second, 4u);
    EXPECT_EQ(std::next(list.begin())->second, 2u);

    const ItemCountMap units = r->GetUnitCounts();
    EXPECT_EQ(units.size(), 2u);
    EXPECT_EQ(count(units, a), 4u);
    // The closed element is left out here: one c x quantity 1 x factor 2 = 2.
    ItemCountMap openUnits;
    r->CollectOpenUnits(openUnits, 2);
    EXPECT_EQ(openUnits.size(), 1u);
    EXPECT_EQ(count(openUnits, c), 2u);

    // One element from its second set on.
    tIter<Ptr<IPackedSet>> second = closed->Begin();
    ++second;
    ItemCountList tail;
    e->CollectPartList(tail, second, 5);
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_TRUE(tail.begin()->first == b);
    EXPECT_EQ(tail.begin()->second, 5u);
    ItemCountList none;
    PackResultElement().CollectPartList(none, tIter<Ptr<IPackedSet>>(), 1);
    EXPECT_TRUE(none.empty());
}

TEST(PackResultCombiner, EveryVehicleWidensTheLimits)
{
    // The limits are maxima taken one by one and can come from different vehicles: the size 5000
    // from b, the middle dimension 2000 from a. The tonnage of -1 in b leaves the mass limit at
    // 500.
    const Ptr<PackResult> r = ResultOf({
        Load(Ptr<IVehicle>(new Vehicle("a", 3000, 2000, 1000, 1, 500.0)), 2, 5, 1),
        kNone,
        Load(Ptr<IVehicle>(), 2, 5, 1),
        Load(Ptr<IVehicle>(new Vehicle("b", 5000, 1000, 800, 1, -1.0)), 2, 5, 1),
    });
    const Ptr<vehtest::FakeCombiner> combiner(new vehtest::FakeCombiner);
    r->PropagateToVehicles(Ptr<IBlockCombiner>(combiner.get()));
    EXPECT_EQ(combiner->max_size, 5000u);
    EXPECT_EQ(combiner->max_middle, 2000u);
    EXPECT_EQ(combiner->max_mass, 500.0);
}

TEST(ItemCountSums, CountsVolumesAndMassesOfTheEntries)
{
    using geo_test::Box;
    // Volume: 2 x 1000000 + 3 x 2000000 = 8000000. Mass: 2 x 1.5 + 3 x 2.0 = 9.
    ItemCountMap boxes;
    boxes[Ptr<IItem>(Box(100, 100, 100, 1.5).get())] = 2;
    boxes[Ptr<IItem>(Box(200, 100, 100, 2.0).get())] = 3;
    EXPECT_EQ(SumItemCounts(boxes), 5u);
    EXPECT_DOUBLE_EQ(SumItemVolumes(boxes), 8000000.0);
    EXPECT_DOUBLE_EQ(SumItemMasses(boxes), 9.0);

    // Flat items weigh but fill no space.
    ItemCountMap flats;
    flats[Ptr<IItem>(new geo_test::Flat(100, 200))] = 4;
    EXPECT_EQ(SumItemVolumes(flats), 0.0);
    EXPECT_DOUBLE_EQ(SumItemMasses(flats), 4.0);

    const ItemCountMap none;
    EXPECT_EQ(SumItemCounts(none), 0u);
    EXPECT_EQ(SumItemVolumes(none), 0.0);
    EXPECT_EQ(SumItemMasses(none), 0.0);
}

}  // namespace
