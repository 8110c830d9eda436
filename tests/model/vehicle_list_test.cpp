/*
 * Exercises VehicleList, a list of shared vehicle pointers in which null entries are allowed.
 * Small builders make vehicles with chosen sizes, quantities and limits, List gathers them, and
 * Names turns the result into text to compare. The tests cover fleet totals, removal of empty
 * entries, cloning, appending, limits handed to a combiner, language changes and the list's stored
 * fields. Two special values run through them: the largest 32-bit quantity means unlimited, and a
 * tonnage of -1.0 means no mass limit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/vehicle_kind.h"
#include "model/vehicle_list.h"
#include "support/vehicle_doubles.h"

namespace {

using namespace vehtest;

// Quantity comes before tonnage; both are numbers, so swapping them would still compile.
Ptr<IVehicle> Container(const std::string& name, ULong l, ULong w, ULong h, ULong quantity, double tonnage)
{
    Ptr<IVehicle> v(new VehContainer);
    v->SetName(name);
    v->SetSize(0, l);
    v->SetSize(1, w);
    v->SetSize(2, h);
    v->SetQuantity(quantity);
    v->SetTonnage(tonnage);
    return v;
}

// A vehicle without a roof.
class OpenTruck : public virtual VehContainer {
public:
    // The list counts open vehicles apart from closed ones and leaves their height out of the
    // maximum load height.
    bool IsOpen() const override { return true; }
};

// The floor is fixed at 8000 x 2400 and the tonnage at 1000 for each vehicle, which the expected
// totals rely on.
Ptr<IVehicle> Open(ULong quantity, ULong height)
{
    Ptr<IVehicle> v(new OpenTruck);
    v->SetSize(0, 8000);
    v->SetSize(1, 2400);
    v->SetSize(2, height);
    v->SetQuantity(quantity);
    v->SetTonnage(1000.0);
    return v;
}

// The tonnage is left at its default of no limit, so a fleet with this lorry has a total tonnage
// of -1. A frontTon of -1.0 likewise sets no axle limit.
Ptr<IVehicle> Lorry(double frontTon)
{
    Ptr<IVehicle> v(new VehLorry);
    v->SetSize(0, 10000);
    v->SetSize(1, 2400);
    v->SetSize(2, 2400);
    v->SetQuantity(1);
    DynamicCast<IVehAxles>(v)->SetFrontAxleTon(frontTon);
    return v;
}

// Copies the pointers, not the vehicles: the list and the caller share them, and a vehicle may
// appear twice.
Ptr<VehicleList> List(const std::vector<Ptr<IVehicle>>& vehicles)
{
    Ptr<VehicleList> list(new VehicleList);
    list->assign(vehicles.begin(), vehicles.end());
    return list;
}

// A null entry shows as "-", so its place in the order can be checked too.
std::vector<std::string> Names(const VehicleList& list)
{
    std::vector<std::string> names;
    for (const Ptr<IVehicle>& v : list) names.push_back(v ? v->GetName() : "-");
    return names;
}

TEST(VehicleListTest, FleetTotals)
{
    const ULong kMax = 4294967295u;
    // Lambdas, so that each case gets vehicles of its own.
    auto a = [] { return Container("A", 10000, 2000, 2000, 2, 20000.0); };
    auto b = [] { return Container("B", 6000, 2400, 2600, 3, 10000.0); };
    struct Case {
        const char* what;
        std::vector<Ptr<IVehicle>> vehicles;
        ULong quantity;
        double volume, tonnage;
        // Counts are numbers of entries, quantities are sums of pieces. The height is the largest
        // among closed vehicles: with an open one of 3000 beside a closed one of 2000, it is 2000.
        ULong closedCount, closedQuantity, openCount, openQuantity, height;
        bool axles;
    };
    // In "sums", A gives 2 x 10000 x 2000 x 2000 = 8.0e10 and B 3 x 6000 x 2400 x 2600 = 3 x
    // 3.744e10, with a tonnage of 2 x 20000 + 3 x 10000 = 70000. One unlimited quantity turns both
    // the volume and the tonnage into -1, while one missing mass limit affects the tonnage alone.
    const std::vector<Case> cases = {
        {"empty", {}, 0, 0.0, 0.0, 0, 0, 0, 0, 0, false},
        {"sums", {a(), b()}, 5, 8.0e10 + 3 * 3.744e10, 70000.0, 2, 5, 0, 0, 2600, false},
        {"unlimited", {a(), b(), Container("C", 1000, 1000, 1000, kMax, 1.0)}, kMax, -1.0, -1.0, 3, kMax, 0, 0, 2600,
         false},
        {"no mass limit", {a(), Container("D", 5000, 2000, 2000, 1, -1.0)}, 3, 1.0e11, -1.0, 2, 3, 0, 0, 2000, false},
        {"null entry and open vehicle", {a(), nullptr, Open(4, 3000)}, 6, 8.0e10 + 4 * 8000.0 * 2400 * 3000,
         40000.0 + 4000.0, 1, 2, 1, 4, 2000, false},
        {"unlimited open vehicle", {a(), Open(kMax, 3000)}, kMax, -1.0, -1.0, 1, 2, 1, kMax, 2000, false},
        // A finite fleet beyond 32 bits neither wraps to a small count nor
        // becomes unlimited: it stops just below.
        {"past 32 bits", {Container("E", 1, 1, 1, kMax - 1, 1.0), Container("F", 1, 1, 1, 2, 1.0)}, kMax - 1,
         4294967296.0, 4294967296.0, 2, kMax - 1, 0, 0, 1, false},
        {"quantity 0 counts as an entry", {Container("G", 1, 1, 1, 0, 1.0)}, 0, 0.0, 0.0, 1, 0, 0, 0, 1, false},
        {"axles without limits", {a(), Lorry(-1.0)}, 3, 8.0e10 + 2.4 * 2.4e10, -1.0, 2, 3, 0, 0, 2400, false},
        {"one lorry with an axle limit", {a(), Lorry(-1.0), Lorry(5000.0), Ptr<IVehicle>(new ForeignVehicle)}, 10,
         8.0e10 + 2 * 2.4 * 2.4e10 + 7000.0 * 2300 * 2400 * 6, -1.0, 4, 10, 0, 0, 2400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<VehicleList> list = List(c.vehicles);
        // In "past 32 bits" the count stops at 4294967294, one below the unlimited mark, while
        // volume and tonnage use the full sum of 4294967296.
        EXPECT_EQ(list->GetTotalQuantity(), c.quantity);
        EXPECT_DOUBLE_EQ(list->GetTotalVolume(), c.volume);
        EXPECT_DOUBLE_EQ(list->GetTotalTonnage(), c.tonnage);
        EXPECT_EQ(list->GetClosedCount(), c.closedCount);
        EXPECT_EQ(list->GetClosedQuantity(), c.closedQuantity);
        EXPECT_EQ(list->GetOpenCount(), c.openCount);
        EXPECT_EQ(list->GetOpenQuantity(), c.openQuantity);
        EXPECT_EQ(list->GetMaxLoadHeight(), c.height);
        EXPECT_EQ(list->HasAxleLimits(), c.axles);
    }
}

TEST(VehicleListTest, EmptyEntries)
{
    Ptr<VehicleList> list = List({nullptr, Container("none", 1, 1, 1, 0, 1.0), Container("all", 1, 1, 1, kULongMax, 1.0)});
    // The null and the vehicle of quantity 0 go; the unlimited one stays.
    EXPECT_EQ(list->RemoveEmpty(), 2u);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"all"}));
    EXPECT_EQ(list->RemoveEmpty(), 0u);

    list = List({Container("none", 1, 1, 1, 0, 1.0), Container("four", 1, 1, 1, 4, 1.0)});
    // SkipEmpty removes the empty entries it passes, so the iterator handed in may point at an
    // erased entry afterwards. Go on with the returned one.
    VehicleList::Iter at = list->SkipEmpty(list->Begin());
    ASSERT_FALSE(at.AtEnd());
    EXPECT_EQ((*at)->GetName(), "four");
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"four"}));
}

TEST(VehicleListTest, CloneCopiesSharedVehiclesOnce)
{
    Ptr<IVehicle> v = Container("V", 12000, 2400, 2600, 2, 20000.0);
    Ptr<VehicleList> list = List({v, nullptr, v});
    // Clone returns a raw pointer; the Ptr takes hold of the new list so that it is released at
    // the end.
    Ptr<Root> copy(list->Clone());
    auto* cloned = dynamic_cast<VehicleList*>(copy.get());
    ASSERT_TRUE(cloned);
    ASSERT_EQ(cloned->size(), 3u);
    const Ptr<IVehicle> first = cloned->front(), last = cloned->back();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first == v);
    // Both places of the shared vehicle hold the same single copy, and the null between them stays
    // null.
    EXPECT_TRUE(first == last);
    EXPECT_FALSE(*std::next(cloned->begin()));
    EXPECT_EQ(first->ClassName(), "VehicleWithInfo");
    EXPECT_EQ(first->GetName(), "V");
    EXPECT_EQ(first->Size(0), 12000u);
    EXPECT_EQ(first->GetQuantity(), 2u);

    // Into a list that holds entries: the copies come after them; the map
    // ties the source list and the copy.
    Ptr<VehicleList> target = List({Container("kept", 1, 1, 1, 1, 1.0)});
    CopyMap map;
    EXPECT_EQ(list->Clone(&map, target.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(Names(*target), (std::vector<std::string>{"kept", "V", "-", "V"}));
    EXPECT_EQ(map[list.get()], static_cast<Root*>(target.get()));
    // The map also leads from each source vehicle to its copy, which is how repeated entries find
    // the same one.
    EXPECT_TRUE(target->back() == Ptr<IVehicle>(dynamic_cast<IVehicle*>(map[v.get()])));

    // Into itself: the entries are copied once.
    list->Clone(nullptr, list.get());
    // Three entries stood in the list before the call, so 3 + 3 = 6.
    EXPECT_EQ(list->size(), 6u);
}

TEST(VehicleListTest, AppendList)
{
    Ptr<IVehicle> a = Container("a", 1, 1, 1, 1, 1.0), b = Container("b", 1, 1, 1, 0, 1.0);
    Ptr<VehicleList> list = List({Container("own", 1, 1, 1, 1, 1.0)});
    Ptr<VehicleList> other = List({a, b});
    list->AppendList(other);
    ASSERT_EQ(list->size(), 3u);
    // The vehicles themselves are shared, not cloned, and b is appended although its quantity is
    // 0.
    EXPECT_TRUE(*std::next(list->begin()) == a);
    EXPECT_TRUE(list->back() == b);
    EXPECT_EQ(other->size(), 2u);

    // The list's own entries as they stood: doubled once, not growing forever.
    list->AppendList(list);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"own", "a", "b", "own", "a", "b"}));
    list->AppendList(Ptr<IListVehicle>());
    EXPECT_EQ(list->size(), 6u);
}

TEST(VehicleListTest, ConstrainTakesTheLargestLimitsOfTheFleet)
{
    Ptr<VehicleList> list = List({Container("long", 12000, 2400, 2600, 1, 20000.0), nullptr,
                                  Container("free", 6000, 2400, 2400, 1, -1.0)});
    Ptr<FakeCombiner> combiner(new FakeCombiner);
    // The reference count sits in the object, so a second Ptr made from the raw pointer shares it.
    list->Constrain(Ptr<IBlockCombiner>(combiner.get()));
    // Each limit may come from a different vehicle. The null entry is skipped, and the vehicle
    // without a mass limit leaves 20000 in place.
    EXPECT_EQ(combiner->max_size, 12000u);
    EXPECT_EQ(combiner->max_middle, 2600u);
    EXPECT_EQ(combiner->max_mass, 20000.0);

    // A vehicle of quantity 0 still takes part.
    list->push_back(Container("spare", 14000, 2000, 2000, 0, 30000.0));
    list->Constrain(Ptr<IBlockCombiner>(combiner.get()));
    EXPECT_EQ(combiner->max_size, 14000u);
    // The spare's middle size is only 2000, so the 2600 already held by the combiner stays.
    EXPECT_EQ(combiner->max_middle, 2600u);
    EXPECT_EQ(combiner->max_mass, 30000.0);
    list->Constrain(Ptr<IBlockCombiner>());
}

TEST(VehicleListTest, SetLangReachesVehiclesWithInformation)
{
    Ptr<IVehicle> container = Container("c", 1, 1, 1, 1, 1.0);
    Ptr<IVehicle> foreign(new ForeignVehicle);
    Ptr<VehicleList> list = List({container, nullptr, foreign, Lorry(-1.0)});
    list->SetLang("ru");
    // The list shares the vehicle, so the change shows through the pointer kept here. The null and
    // the vehicle without information are passed over.
    EXPECT_EQ(DynamicCast<IVehInfo>(container)->GetLang(), "ru");
    EXPECT_EQ(DynamicCast<IVehInfo>(list->back())->GetLang(), "ru");
    EXPECT_EQ(foreign->GetName(), "foreign");
}

class Constant : public KESL::tIQualificator<double> {
public:
    long double Evaluate(KESL::tIQualified<double>&) override { return 1.0L; }
};

TEST(VehicleListTest, OrderNeverChanges)
{
    // "b" stands before "a" and a null comes last, so sorting by name in either direction would
    // show, and the calls must also cope with the null.
    Ptr<VehicleList> list = List({Container("b", 1, 1, 1, 1, 1.0), Container("a", 1, 1, 1, 1, 1.0), nullptr});
    Constant criterion;
    list->Qualify(criterion);
    list->Sort(true);
    list->StableSort(false);
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"b", "a", "-"}));
}

}  // namespace

// A list that nothing holds (here on the stack) is only borrowed by its field
// descriptors: asking for them, walking them and dropping them leaves it be.
TEST(VehicleListTest, StackListAnswersItsFields)
{
    VehicleList list;
    list.push_back(Container("a", 6000, 2400, 2400, 1, 1000.0));
    list.push_back(Container("b", 12000, 2400, 2400, 2, 2000.0));
    {
        // The inner block drops the descriptors before the checks below. A counted hold on the
        // list would fall back to zero here and destroy an object that lives on the stack.
        Ptr<KESL::StorageData> field = list.GetStorageData();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->Name(), "vehicle_list");
        // The field's value is the number of entries; the entries themselves follow as a chain
        // from FirstElement.
        EXPECT_EQ(field->ULongValue(), 2u);
        std::vector<std::string> names;
        for (Ptr<KESL::StorageData> e = field->FirstElement(); e; e = e->Next())
            names.push_back(DynamicCast<IVehicle>(e->RootRefValue())->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
        EXPECT_FALSE(field->Next());
    }
    EXPECT_EQ(list.GetStorageDataConst()->ULongValue(), 2u);
    // Still zero: neither descriptor has left a reference behind.
    EXPECT_EQ(list.RefCount(), 0);
    EXPECT_EQ(list.GetTotalQuantity(), 3u);
}
