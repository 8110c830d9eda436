/*
 * Runs the packing algorithm on small rectangles and checks what it placed, what it tried and what
 * it logged. Recorder sits between the algorithm and the real area: it notes the placements asked
 * for and the boxes committed, then lets the base class do the work. Packing bundles an algorithm
 * with its logger and item list, and the helpers pick messages or progress values out of the
 * logged calls. The last test covers the algorithm as an object, with its switches, genes, stored
 * fields, copies and document form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "core/fields.h"
#include "engine/init.h"
#include "io/xml.h"
#include "pack2d/item2d.h"
#include "pack2d/pack_alg2d.h"
#include "pack2d/pack_area2d.h"
#include "pack2d/qualificators.h"
#include "support/recording_logger.h"

namespace {

using namespace KESL::Q6D;
using KESL::Long;
using KESL::ULong;
using KESL::UShort;

using Pts = std::vector<OutlinePoint>;

// The list is its own storage: both getters hand out the object itself, so what the algorithm
// reorders or removes through the interface is seen directly by the test.
class Items : public KESL::tStdPtrList<IItem2d>, public std::list<Ptr<IItem2d>> {
public:
    std::list<Ptr<IItem2d>>& GetList() override { return *this; }
    const std::list<Ptr<IItem2d>>& GetListConst() const override { return *this; }
};

// One request for a placement, noted whether or not the area could grant it.
struct Try {
    ULong corner;
    UShort dir, orient;
    std::string item;
};

// An area that keeps the committed rectangles and the placements it was asked for.
class Recorder : public PackArea2dImpl {
public:
    explicit Recorder(double massLimit) : PackArea2dImpl(massLimit) {}

    Ptr<IPackArea2d> MakeCandidate(const ULong& corner, const Ptr<IItem2d>& item, const UShort& direction,
                                   const UShort& orientation) override
    {
        // Noted before the base class decides, so refused placements count as tries too. Items
        // named "virtual" are left out; the tests look at the requests for their own items only.
        if (item && item->GetName() != "virtual") tries.push_back({corner, direction, orientation, item->GetName()});
        return PackArea2dImpl::MakeCandidate(corner, item, direction, orientation);
    }
    void Commit(IPackArea2d& chosen) override
    {
        // The box is shared, not copied, and the order of the vector is the order of the commits.
        placed.push_back(chosen.GetPlacedBox());
        PackArea2dImpl::Commit(chosen);
    }

    std::vector<Try> tries;
    std::vector<Ptr<IBoxPos2d>> placed;
};

// L x W, filled along x from the left.
Ptr<Recorder> Box(Long l, Long w, double massLimit = -1.0)
{
    Ptr<Recorder> a(new Recorder(massLimit));
    // The front line is the left side and the closing line the right side, running back down. For
    // 10 x 5 that is (0,0), (0,5) and (10,5), (10,0).
    Pts front = {{0, 0}, {0, w}}, closing = {{l, w}, {l, 0}};
    a->point_list1.assign(front.begin(), front.end());
    a->point_list2.assign(closing.begin(), closing.end());
    // The lists were filled directly, behind the area's back, so the values derived from them have
    // to be brought up to date.
    a->Recalc();
    return a;
}

Ptr<Item2dImpl> Item(const std::string& name, ULong l, ULong w, ULong quantity, double mass = 0.0)
{
    return Ptr<Item2dImpl>(new Item2dImpl(name, l, w, quantity, 0, mass));
}

// An item whose mass centre lies off the middle along its length.
class OffCentre : public Item2dImpl {
public:
    // ItemType is a virtual base, so this most derived class has to initialize it itself; the
    // arguments Item2dImpl would pass on to it are ignored.
    OffCentre(ULong l, ULong w) : ItemType("off", l, w, 0, 0.0), Item2dImpl("off", l, w, 1, 0, 0.0) {}
    tPointNd<double, 3> GetMassCenter() const override { return tPointNd<double, 3>(1.0, 0.0, 0.0); }
};

// Gives every candidate the same score, which leaves the order of enumeration to decide.
class Constant : public KESL::tIQualificator<double> {
public:
    long double Evaluate(KESL::tIQualified<double>&) override { return 1.0; }
};

// Keeps the logged calls that begin with "M:", in their order and with the prefix still on.
std::vector<std::string> Messages(const RecordingLogger& log)
{
    std::vector<std::string> out;
    for (const std::string& c : log.calls)
        if (c.rfind("M:", 0) == 0) out.push_back(c);
    return out;
}

// Reads the number behind the prefix "P:", so "P:0.5" becomes 0.5.
std::vector<double> Progress(const RecordingLogger& log)
{
    std::vector<double> out;
    for (const std::string& c : log.calls)
        if (c.rfind("P:", 0) == 0) out.push_back(std::stod(c.substr(2)));
    return out;
}

struct Packing {
    Ptr<PackAlg2d> alg{new PackAlg2d};
    Ptr<RecordingLogger> log{new RecordingLogger};
    Items items;
    // The members are built in the order of their declaration, so algorithm and logger both exist
    // when they are joined here.
    Packing() { alg->SetLogger(log); }
};

bool Overlap(const IBoxPos2d& a, const IBoxPos2d& b)
{
    // One axis on which the boxes are apart is enough. Boxes that only touch do not overlap: spans
    // 0 to 2 and 2 to 4 meet at 2, and 2 <= 2 separates them.
    for (UShort axis = 0; axis < 2; ++axis) {
        if (a.MaxCoord(axis) <= b.MinCoord(axis) || b.MaxCoord(axis) <= a.MinCoord(axis)) return false;
    }
    return true;
}

TEST(PackAlg2d, FillsAnAreaStepByStep)
{
    Packing r;
    // The area of 60 holds exactly 15 squares of 4, so 5 of the 20 stay in the item's quantity and
    // no free square is left.
    const auto item = Item("sq", 2, 2, 20);
    r.items.push_back(item);
    const auto area = Box(10, 6);
    EXPECT_EQ(r.alg->Pack(r.items, *area, false), 15);
    EXPECT_EQ(area->GetSquare(), 0.0);
    EXPECT_EQ(item->GetQuantity(), 5u);
    ASSERT_EQ(area->placed.size(), 15u);
    for (std::size_t i = 0; i < area->placed.size(); ++i) {
        const IBoxPos2d& b = *area->placed[i];
        EXPECT_GE(b.MinCoord(0), 0);
        EXPECT_GE(b.MinCoord(1), 0);
        EXPECT_LE(b.MaxCoord(0), 10);
        EXPECT_LE(b.MaxCoord(1), 6);
        // Each box is compared with those placed before it, which covers every pair once.
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(b, *area->placed[j])) << i << " " << j;
    }
    const auto msgs = Messages(*r.log);
    EXPECT_EQ(msgs.end()[-3], "M::2D: step finish, exit, no volume");
    // Sixteen steps, the last without a candidate; each halves the part.
    const auto progress = Progress(*r.log);
    // Sixteen step values 0.5, 0.75, 0.875 and so on, then the closing 1.0. The sum never reaches
    // 1 by halving alone, so the last value has to be reported separately.
    ASSERT_EQ(progress.size(), 17u);
    for (std::size_t k = 1; k <= 16; ++k) EXPECT_NEAR(progress[k - 1], 1 - std::pow(0.5, double(k)), 1e-6) << k;
    EXPECT_EQ(progress.back(), 1.0);
}

TEST(PackAlg2d, LogOfASmallRun)
{
    Packing r;
    // An item of quantity 0 is listed in the first round of messages and is gone from the later
    // ones, while "a" is still listed once with quantity 0 after its second piece.
    r.items.push_back(Item("none", 1, 1, 0));
    r.items.push_back(Item("a", 5, 5, 2));
    const auto area = Box(10, 5);
    EXPECT_EQ(r.alg->Pack(r.items, *area, true), 2);
    // The two 5 x 5 squares fill 10 x 5 exactly. The texts are compared literally, with their
    // spelling, so a change of wording in the algorithm shows up here.
    const std::vector<std::string> expected = {
        "M::ALG2D: start, items=2",
        "M:PackAld2d_step:ALG22D: Start packing 2 2d-items to 2d-area.",
        "M:PackAld2d_step:ALG22D-ITER: Pack item none with 0 quantity.",
        "M:PackAld2d_step:ALG22D-ITER: Pack item a with 2 quantity.",
        "M:PackAld2d_step:2D: start for 1 items.",
        "M:PackAld2d_skip_step_end:2D: step finish, a was packed, 1 items was checked",
        "M:PackAld2d_step:ALG22D: Step 1 algoritm passed.",
        "M:PackAld2d_step:ALG22D-ITER: Pack item a with 1 quantity.",
        "M:PackAld2d_step:2D: start for 1 items.",
        "M:PackAld2d_skip_step_end:2D: step finish, a was packed, 1 items was checked",
        "M:PackAld2d_step:ALG22D: Step 2 algoritm passed.",
        "M:PackAld2d_step:ALG22D-ITER: Pack item a with 0 quantity.",
        "M:PackAld2d_end:ALG2D: finish, 2 items was packed.",
    };
    EXPECT_EQ(Messages(*r.log), expected);
    // Two step procedures: the item of quantity 0 gets none.
    int steps = 0;
    for (const std::string& c : r.log->calls) steps += c == "S:A2D-STEP";
    EXPECT_EQ(steps, 2);
}

TEST(PackAlg2d, NothingToPackEndsAfterTheStart)
{
    // Three ways to have no work. In each the run returns 0 after its start message, without
    // progress and without asking the area to place the item itself.
    struct Case {
        const char* what;
        ULong l, w;
        bool withItem;
    } cases[] = {
        {"empty list", 2, 2, false},
        {"side above every point distance", 12, 12, true},  // the diagonal of 10 x 5 is 11
        {"no corner takes the probe", 6, 6, true},
    };
    for (const Case& c : cases) {
        Packing r;
        if (c.withItem) r.items.push_back(Item("big", c.l, c.w, 3));
        const auto area = Box(10, 5);
        EXPECT_EQ(r.alg->Pack(r.items, *area, false), 0) << c.what;
        EXPECT_EQ(Messages(*r.log),
                  (std::vector<std::string>{"M::ALG2D: start, items=" + std::to_string(c.withItem ? 1 : 0)}))
            << c.what;
        EXPECT_TRUE(Progress(*r.log).empty()) << c.what;
        EXPECT_TRUE(area->tries.empty()) << c.what;
    }
}

TEST(PackAlg2d, RankingAndTheEnumerationOrder)
{
    Packing r;
    r.alg->bound_qualificator = new Constant;
    const auto a = Item("a", 2, 2, 1), b = Item("b", 3, 3, 1), c = Item("c", 2, 2, 1);
    r.items.push_back(a);
    r.items.push_back(b);
    r.items.push_back(c);
    // Prepare sorts the caller's list in place. The larger "b" comes first, and the equal "a" and
    // "c" keep the order in which they were added.
    r.alg->Prepare(r.items);
    std::vector<std::string> order;
    for (const auto& i : r.items) order.push_back(i->GetName());
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));

    // Every candidate scores alike, so the first one enumerated is placed.
    const auto area = Box(10, 5);
    const auto probe = Box(10, 5);
    // The expected place comes from a second, equal area, so asking for it leaves no trace among
    // the recorded tries.
    const Ptr<IPackArea2d> expected = probe->MakeCandidate(0, b, 0, 0);
    ASSERT_TRUE(expected);
    // With 0 a step ends after the first item examined.
    r.alg->stop_criteria = 0.0;
    // Only "b", now at the front, stays in the list.
    r.items.resize(1);
    EXPECT_EQ(r.alg->Pack(r.items, *area, true), 1);
    ASSERT_EQ(area->placed.size(), 1u);
    EXPECT_EQ(area->placed[0]->GetPos(), expected->GetPlacedBox()->GetPos());
    ASSERT_FALSE(area->tries.empty());
    EXPECT_EQ(area->tries[0].corner, 0u);
    EXPECT_EQ(area->tries[0].dir, 0);
    EXPECT_EQ(area->tries[0].orient, 0);
}

TEST(PackAlg2d, OrientationsTried)
{
    auto orientations = [](Ptr<Item2dImpl> item, bool dirRestrict) {
        // Packing uses the quantity up, and one item is passed in twice below, so it is set back
        // to 1 for each run.
        item->SetQuantity(1);
        Packing r;
        r.alg->use_dir_restrict = dirRestrict;
        r.items.push_back(item);
        const auto area = Box(10, 5);
        r.alg->Pack(r.items, *area, true);
        // Looking at one corner and one direction shows each orientation once, instead of once for
        // every corner and direction tried.
        std::vector<UShort> seen;
        for (const Try& t : area->tries)
            if (t.corner == 0 && t.dir == 0) seen.push_back(t.orient);
        return seen;
    };
    using V = std::vector<UShort>;
    // With the mass centre in the middle a half turn changes nothing, so orientations 2 and 3
    // would only repeat 0 and 1. The off-centre item needs all four.
    EXPECT_EQ(orientations(Item("c", 3, 2, 1), true), (V{0, 1}));
    const Ptr<Item2dImpl> off(new OffCentre(3, 2));
    EXPECT_EQ(orientations(off, true), (V{0, 1, 2, 3}));

    // Length only along x: the orientations that turn it across are not tried.
    const Ptr<Item2dImpl> along(new OffCentre(3, 2));
    along->dir_restrict_value[0] = 0;
    EXPECT_EQ(orientations(along, true), (V{0, 2}));
    // With the switch off the restriction stored in the item is not looked at.
    EXPECT_EQ(orientations(along, false), (V{0, 1, 2, 3}));
    const Ptr<Item2dImpl> across(new OffCentre(3, 2));
    across->dir_restrict_value[0] = 1;
    EXPECT_EQ(orientations(across, true), (V{1, 3}));
}

TEST(PackAlg2d, TonnageSwitch)
{
    // The item weighs 8. Under a limit of 5 it is refused and the limit stays; -1 stands for no
    // limit and is not reduced. With the switch off the item is placed all the same, and the limit
    // stops at 0 instead of going to 5 - 8 = -3. A mass equal to the limit is accepted.
    struct Case {
        bool useTonnage;
        double limit;
        int placed;
        double limitAfter;
    } cases[] = {
        {true, 5.0, 0, 5.0},
        {true, -1.0, 1, -1.0},
        {false, 5.0, 1, 0.0},
        {true, 8.0, 1, 0.0},
    };
    for (const Case& c : cases) {
        Packing r;
        r.alg->use_tonnage = c.useTonnage;
        r.items.push_back(Item("heavy", 2, 2, 1, 8.0));
        const auto area = Box(10, 5, c.limit);
        EXPECT_EQ(r.alg->Pack(r.items, *area, true), c.placed) << c.useTonnage << " " << c.limit;
        EXPECT_EQ(area->GetMassLimit(), c.limitAfter) << c.useTonnage << " " << c.limit;
    }
}

TEST(PackAlg2d, StepEndRule)
{
    // Up to 1 the value s is a share of the n items: 0.5 of 5 is 2.5, so 2 examined are too few
    // and 3 are enough. Above 1 it is a number of items, so 2.0 ends after the second. At 0 or
    // below the first item ends the step, and with NAN the step is not ended even after 100.
    struct Case {
        double s;
        ULong examined, n;
        bool ends;
    } rule[] = {
        {0.0, 1, 5, true},  {-3.0, 1, 5, true}, {1.0, 4, 5, false}, {1.0, 5, 5, true},
        {0.5, 2, 5, false}, {0.5, 3, 5, true},  {2.0, 1, 5, false}, {2.0, 2, 5, true},
        {30.0, 29, 50, false}, {30.0, 30, 50, true}, {NAN, 100, 5, false},
    };
    for (const Case& c : rule) EXPECT_EQ(StepEnds(c.s, c.examined, c.n), c.ends) << c.s << " " << c.examined;

    // In a step over three items that all fit, the first step examines
    // as many as the rule lets it.
    for (const auto& [s, checked] : {std::pair{1.0, 3}, {0.0, 1}, {2.0, 2}}) {
        Packing r;
        r.alg->stop_criteria = s;
        for (const char* n : {"x", "y", "z"}) r.items.push_back(Item(n, 2, 2, 1));
        const auto area = Box(10, 5);
        r.alg->Pack(r.items, *area, true);
        const auto msgs = Messages(*r.log);
        const std::string first = "M:PackAld2d_skip_step_end:2D: step finish, x was packed, " +
                                  std::to_string(checked) + " items was checked";
        EXPECT_NE(std::find(msgs.begin(), msgs.end(), first), msgs.end()) << s;
    }
}

TEST(PackAlg2d, GapLimitsCloseAChinkBeforeTheCommit)
{
    // Two boxes stand at the wall with a gap of 5 between them; a 4 x 4
    // item in the gap leaves a chink 1 wide.
    auto chink = [](Long limit) {
        Packing r;
        r.alg->SetGapLimits(limit, 0);
        r.items.push_back(Item("w", 4, 4, 1));
        Ptr<Recorder> area(new Recorder(-1.0));
        // The recess runs from y = 3 to y = 8 and is 4 deep, so the item fills its depth and
        // leaves 5 - 4 = 1 beside it.
        Pts front = {{4, 0}, {4, 3}, {0, 3}, {0, 8}, {4, 8}, {4, 10}}, closing = {{6, 10}, {6, 0}};
        area->point_list1.assign(front.begin(), front.end());
        area->point_list2.assign(closing.begin(), closing.end());
        area->Recalc();
        EXPECT_EQ(r.alg->Pack(r.items, *area, true), 1);
        return area->GetMaxX();
    };
    // A limit of 0 switches the closing off. With 1 the chink is closed in the candidate, and its
    // width reaches the area through the commit.
    EXPECT_EQ(chink(0), 0u);
    EXPECT_EQ(chink(1), 1u);
}

TEST(PackAlg2d, SwitchesGenesFieldsAndCopies)
{
    const Ptr<PackAlg2d> alg(new PackAlg2d);
    // Codes 1, 6 and 7 are the three switches, on by default. GetParam answers with the switch
    // alone and leaves the value at 42; the 9 given to SetParam does not come back.
    for (KESL::Byte code : {KESL::Byte(1), KESL::Byte(6), KESL::Byte(7)}) {
        Long value = 42;
        EXPECT_TRUE(alg->GetParam(code, &value));
        alg->SetParam(code, false, 9);
        EXPECT_FALSE(alg->GetParam(code, &value));
        EXPECT_EQ(value, 42);
    }
    // A code that is not a switch is ignored when set and reads as false.
    alg->SetParam(2, true, 0);
    EXPECT_FALSE(alg->GetParam(2, nullptr));
    EXPECT_FALSE(alg->use_tonnage || alg->use_item_press || alg->use_dir_restrict);

    const Ptr<PackAlg2d> fresh(new PackAlg2d);
    // The genes of the two qualificators are numbered in one run, the item qualificator's first:
    // index 0 is its own, while 4 and 17 belong to the area's.
    ASSERT_EQ(fresh->GenomSize(), 18u);
    EXPECT_EQ(fresh->GeneName(0), "Item2dQualificator::complexity");
    EXPECT_EQ(fresh->GeneName(4), "PackVol2dQualificator::item_qval");
    EXPECT_EQ(fresh->GeneName(17), "PackVol2dQualificator::disp_impasse_f");

    // The qualificator fields take qualificators and nothing else.
    Ptr<KESL::StorageData> f = fresh->GetField("bound_qualificator");
    ASSERT_TRUE(f);
    const Ptr<Root> before = fresh->bound_qualificator.get();
    // An item is a Root too, so only the check inside the field can turn it away; the old
    // qualificator must still be there afterwards.
    EXPECT_FALSE(f->SetRootRef(Ptr<Root>(Item("x", 1, 1, 1).get())));
    EXPECT_EQ(Ptr<Root>(fresh->bound_qualificator.get()), before);
    std::vector<std::string> names;
    for (Ptr<KESL::StorageData> d = fresh->GetStorageData(); d; d = d->Next()) names.push_back(d->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"stop_criteria", "item2d_qualificator", "bound_qualificator",
                                               "use_tonnage", "use_item_press", "use_dir_restrict"}));

    // One qualificator in both fields stays one in the copy.
    const Ptr<Item2dQualificator> shared(new Item2dQualificator);
    shared->square = 77;
    alg->item2d_qualificator = shared.get();
    alg->bound_qualificator = shared.get();
    alg->stop_criteria = 30.0;
    alg->SetGapLimits(4, 6);
    const Ptr<Root> copy(alg->Clone());
    auto* c = dynamic_cast<PackAlg2d*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->item2d_qualificator);
    EXPECT_EQ(c->item2d_qualificator, c->bound_qualificator);
    // The copy is deep: its qualificator is another object with the same contents, here square =
    // 77.
    EXPECT_FALSE(c->item2d_qualificator == alg->item2d_qualificator);
    EXPECT_EQ(dynamic_cast<Item2dQualificator&>(*c->item2d_qualificator).square, 77);
    EXPECT_EQ(c->stop_criteria, 30.0);
    EXPECT_EQ(c->ChinkLimit(), 4);
    EXPECT_EQ(c->BreakLimit(), 6);
    EXPECT_FALSE(c->use_tonnage || c->use_item_press || c->use_dir_restrict);
    // Clear lets go of both qualificators, leaving the fields null.
    c->Clear();
    EXPECT_FALSE(c->item2d_qualificator || c->bound_qualificator);

    // A document brings it back by type id, qualificators included.
    initKESL();
    // Values that differ from the defaults, so that reading them back proves they came from the
    // document.
    fresh->stop_criteria = 0.0;
    fresh->use_item_press = false;
    dynamic_cast<PackVol2dQualificator&>(*fresh->bound_qualificator).reverse_length = 5;
    std::ostringstream out;
    {
        KESL::XML doc(out, "data", "1.4", "UTF-8");
        doc.Write(fresh.get());
    }
    const Ptr<Root> made = RootFactory::Create("PackAlg2d");
    auto* back = dynamic_cast<PackAlg2d*>(made.get());
    ASSERT_TRUE(back);
    // Emptied first, so the qualificator found after reading must have been created from the
    // document.
    back->bound_qualificator = nullptr;
    std::istringstream in(out.str());
    KESL::XML doc(in, "");
    doc.Read(back);
    EXPECT_EQ(back->stop_criteria, 0.0);
    EXPECT_FALSE(back->use_item_press);
    EXPECT_TRUE(back->use_tonnage);
    auto* bound = dynamic_cast<PackVol2dQualificator*>(back->bound_qualificator.get());
    ASSERT_TRUE(bound) << out.str();
    EXPECT_EQ(bound->reverse_length, 5);
    EXPECT_TRUE(dynamic_cast<Item2dQualificator*>(back->item2d_qualificator.get()));
}

}  // namespace
