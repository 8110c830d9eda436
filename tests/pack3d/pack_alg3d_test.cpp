/*
 * Runs the 3D packing on small containers with a recording logger and a stacking manager that
 * keeps the planes it is given, then checks counts, boxes, log lines and stages. Some tests go
 * through Pack, which works from a plane-set snapshot or builds the sets itself; others call
 * PackStep on one plane with a working list restored by hand. Test, item list and packing share
 * the items, so packing shows up as a falling quantity in the test's own handle. Scripted scores,
 * press limits and a cancelling logger steer the run into the wanted case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/cancel.h"
#include "core/fields.h"
#include "engine/init.h"
#include "io/xml.h"
#include "model/vehicle.h"
#include "pack3d/pack_alg3d.h"
#include "pack3d/qualificators.h"
#include "placement/box_impl.h"
#include "placement/geo_fakes.h"
#include "support/recording_logger.h"
#include "support/stacking_manager.h"

namespace {

using namespace geo_test;
using testsupport::StackingManager;

Ptr<IVehicle> Container(ULong l, ULong w, ULong h, double tonnage = -1.0)
{
    return Ptr<IVehicle>(new Vehicle("cont", l, w, h, 1, tonnage));
}

// The list points at the same objects as the caller's handles, so a test can pass its boxes in and
// later read from its own handle how many are left.
Ptr<ItemList> Items(const std::vector<Ptr<Item3dImpl>>& items)
{
    Ptr<ItemList> list(new ItemList);
    for (const auto& i : items) list->push_back(Ptr<IItem>(i.get()));
    return list;
}

// Every box of every plane, in the vehicle's frame.
std::vector<Ptr<IBoxPos3d>> Boxes(const StackingManager& m)
{
    std::vector<Ptr<IBoxPos3d>> out;
    for (const Ptr<IPackedSet>& set : m)
        for (auto it = set->Begin(); !it.AtEnd(); ++it) out.push_back(*it);
    return out;
}

// Boxes that merely touch do not overlap, hence <= rather than <: spans 0 to 2 and 2 to 4 on one
// axis are already enough to answer false. Only boxes whose spans cross on all three axes overlap.
bool Overlap(const IBoxPos3d& a, const IBoxPos3d& b)
{
    for (UShort axis = 0; axis < 3; ++axis)
        if (a.MaxCoord(axis) <= b.MinCoord(axis) || b.MaxCoord(axis) <= a.MinCoord(axis)) return false;
    return true;
}

// A packing with its own recorder, set before any call so that the log is complete from the first
// line. A second instance within a test gives a fresh log.
struct Packing {
    Ptr<PackAlg3d> alg{new PackAlg3d};
    Ptr<RecordingLogger> log{new RecordingLogger};
    Packing() { alg->SetLogger(log); }

    // The prefix picks the kind of record: "M:" for messages, "S:" for stages. The order of the
    // calls is kept, so whole sequences can be compared.
    std::vector<std::string> Lines(const char* prefix = "M:") const
    {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the string, which
        // makes this a starts-with test.
        for (const std::string& c : log->calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

// The numbers follow from cubes of side 2 in a 10 x 6 x 4 container: 5 x 3 = 15 to a plane and 4 /
// 2 = 2 planes, so 30 of the 60 go in and two such vehicles use them all up.
TEST(PackAlg3d, FillsAContainerPlaneByPlane)
{
    Packing r;
    const auto cube = Box(2, 2, 2, 1.0, 60);
    const auto items = Items({cube});
    // Taken before anything is packed and handed to both Pack calls, so that the second vehicle
    // need not collect the plane sets again.
    const Ptr<Root> lops = r.alg->CreateLOPS(items);
    ASSERT_TRUE(lops);

    const Ptr<StackingManager> first(new StackingManager(Container(10, 6, 4)));
    EXPECT_EQ(r.alg->Pack(items, Ptr<IPackManager>(first.get()), lops), 30);
    EXPECT_EQ(cube->GetQuantity(), 30u);
    ASSERT_EQ(first->size(), 2u);
    std::vector<Long> levels;
    for (const Ptr<IPackedSet>& set : *first) {
        EXPECT_EQ(set->Size(), 15u);
        // The reference form of the cast throws if a packed set is not a plane, so a wrong type
        // fails the test instead of yielding a null.
        levels.push_back(dynamic_cast<IPlane&>(*set).GetLevel());
    }
    // The second plane starts where the first one, 2 high, ends.
    EXPECT_EQ(levels, (std::vector<Long>{0, 2}));
    const auto boxes = Boxes(*first);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (UShort a = 0; a < 3; ++a) {
            EXPECT_GE(boxes[i]->MinCoord(a), 0);
            EXPECT_LE(boxes[i]->MaxCoord(a), static_cast<Long>(a == 0 ? 10 : a == 1 ? 6 : 4));
        }
        // With j below i each pair is compared once and no box is compared with itself.
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(*boxes[i], *boxes[j])) << i << " " << j;
    }

    // The next vehicle starts from the snapshot with what is left.
    r.alg->RestoreLOPS(lops);
    const Ptr<StackingManager> second(new StackingManager(Container(10, 6, 4)));
    EXPECT_EQ(r.alg->Pack(items, Ptr<IPackManager>(second.get()), lops), 30);
    // 60 - 30 - 30 = 0: the restored snapshot must carry the quantity left after the first
    // vehicle, not the 60 it was made with.
    EXPECT_EQ(cube->GetQuantity(), 0u);
}

// A box that may stand only upright, with the press it bears on top.
class Upright : public Item3dImpl {
public:
    Upright(const std::string& name, ULong l, ULong w, ULong h, ULong quantity, double press = -1.0)
        : ItemType(name, l, w, h, 1.0), Item3dImpl(name, l, w, h, quantity, 0x10, 1.0), top(press)
    {
        // Bits 4 and 5 are the two faces across the height, so the item has a single stand and
        // gives a single plane set whose height is h. The tests below rely on that one set per
        // item.
        bottom_value = 0x30;
    }
    // Faces 4 and 5 lie across the height and carry the given press; the other four answer -1.0,
    // which stands for no limit. The default press leaves the top unlimited as well.
    double GetPressPerArea(const UShort& side, const PackAlgPtr&) const override { return side >= 4 ? top : -1.0; }
    double top;
};

class FloorOnly : public Upright {
public:
    // ItemType is a virtual base, so the most derived class has to construct it; the initialiser
    // for it inside Upright is not used here.
    FloorOnly(ULong l, ULong w, ULong h, ULong quantity) : ItemType("floor", l, w, h, 1.0), Upright("floor", l, w, h, quantity) {}
    ULong GetOnly4Bottom(const PackAlgPtr&) const override { return 1; }
};

// Scores from a script, one per call; the last repeats.
class Script : public KESL::tIQualificator<double> {
public:
    explicit Script(std::vector<double> s) : scores(std::move(s)) {}
    long double Evaluate(KESL::tIQualified<double>&) override
    {
        // The index is held at the last entry once the script runs out, so a single score serves
        // for any number of calls. The script must hold at least one score, because size() - 1
        // wraps round on an empty one.
        const double v = scores[std::min(calls, scores.size() - 1)];
        ++calls;
        return v;
    }
    std::vector<double> scores;
    std::size_t calls = 0;
};

// The working list a vehicle starts from.
Ptr<ListOfPlaneSet3d> Working(const Ptr<Root>& lops)
{
    // PackStep takes a live list, while CreateLOPS returns a dump behind a Root pointer, so the
    // dump is cast to its type and restored into a new list.
    Ptr<ListOfPlaneSet3d> list(new ListOfPlaneSet3d);
    list->RestoreFrom(DynamicCast<ListOfPlaneSet3d::DumpObject>(lops));
    return list;
}

// An empty plane to hand to PackStep without a manager. A z above 0 lifts its base off the
// vehicle's floor, which is what the floor-only rule looks at.
Ptr<PlaneImpl> FloorPlane(ULong l, ULong w, ULong h, Long z = 0)
{
    Ptr<tBoxImpl<3>> box(new tBoxImpl<3>);
    box->size_value = {l, w, h};
    box->pos_value = P3(0, 0, z);
    return Ptr<PlaneImpl>(new PlaneImpl(Ptr<IBox>(box.get()), -1.0, Ptr<IPlane>()));
}

// Names in the order the plane holds its boxes, so a comparison checks both which items were kept
// and their order.
std::vector<std::string> Placed(const PlaneImpl& plane)
{
    std::vector<std::string> out;
    for (const auto& b : plane) out.push_back(b->GetItem()->GetName());
    return out;
}

int Count(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST(PackAlg3d, FloorOnlySetsAndHeights)
{
    Packing r;
    const Ptr<Item3dImpl> floor(new FloorOnly(2, 2, 2, 60));
    const auto items = Items({floor});
    const Ptr<StackingManager> m(new StackingManager(Container(10, 6, 4)));
    // A null snapshot makes Pack collect the plane sets itself. Only the floor layer of 5 x 3 = 15
    // may be filled, although 60 boxes are there and the container has height for a second layer.
    EXPECT_EQ(r.alg->Pack(items, Ptr<IPackManager>(m.get()), Ptr<Root>()), 15);
    ASSERT_EQ(m->size(), 1u);
    EXPECT_EQ(dynamic_cast<IPlane&>(*m->front()).GetLevel(), 0);
    // The empty plane above still moved the manager on and counted a step.
    const auto lines = r.Lines();
    EXPECT_EQ(Count(lines, "M:PackAld3d_step:ALG3D: step 2 passed, 1 planes packed, 1 plane-sets remained."), 1);

    // Floor-only mode on a plane above the floor: nothing at all.
    const Ptr<Root> lops = r.alg->CreateLOPS(items);
    const auto above = FloorPlane(10, 6, 4, 2);
    // The length of the log is noted because the check is that the call leaves no trace: neither a
    // stage nor a message may be added.
    const std::size_t before = r.log->calls.size();
    EXPECT_EQ(r.alg->PackStep(*Working(lops), *above, kFloorOnly), 0);
    EXPECT_EQ(r.log->calls.size(), before);

    // A set higher than the free height is skipped without a stage; one as
    // high is tried.
    Packing h;
    // On a plane 2 high, "tall" at 3 does not fit and "fits" at 2 fills the height exactly, which
    // tests the edge of the comparison.
    const auto items2 = Items({Ptr<Item3dImpl>(new Upright("tall", 2, 2, 3, 1)),
                               Ptr<Item3dImpl>(new Upright("fits", 2, 2, 2, 1))});
    const Ptr<Root> lops2 = h.alg->CreateLOPS(items2);
    const auto low = FloorPlane(10, 6, 2);
    // Drops what CreateLOPS wrote, so that the count below covers PackStep alone.
    h.log->calls.clear();
    EXPECT_EQ(h.alg->PackStep(*Working(lops2), *low, 0), 1);
    // One flat packing stage for two sets shows that the higher one was passed over before any
    // trial, not tried and rejected.
    EXPECT_EQ(Count(h.Lines("S:"), "S:A2D"), 1);
    EXPECT_EQ(Placed(*low), (std::vector<std::string>{"fits"}));
}

TEST(PackAlg3d, KeepsTheFillingTheRunningMeanPicks)
{
    // Three sets of one upright item each, tried in collection order.
    auto step = [](std::vector<double> scores) {
        Packing r;
        // Without this qualificator the sets are not reordered by quality, so A, B and C meet the
        // scores in a known order.
        r.alg->pset3d_qualificator = nullptr;
        // Held in a pointer of its own, so that the number of calls can be read after the packing
        // has used it.
        const Ptr<Script> script(new Script(std::move(scores)));
        r.alg->plane_qualificator = script.get();
        const auto items = Items({Ptr<Item3dImpl>(new Upright("A", 2, 2, 1, 1)),
                                  Ptr<Item3dImpl>(new Upright("B", 2, 2, 2, 1)),
                                  Ptr<Item3dImpl>(new Upright("C", 2, 2, 3, 1))});
        const auto plane = FloorPlane(10, 6, 4);
        const auto list = Working(r.alg->CreateLOPS(items));
        // One box is left on the plane although three sets were tried: each trial is undone before
        // the next, and only the best filling survives.
        EXPECT_EQ(r.alg->PackStep(*list, *plane, 0), 1);
        // One call for the empty plane and one for each of the three trials. Undoing a trial asks
        // for no score, yet it counts in the mean, which is why the divisor has reached 6 at trial
        // C.
        EXPECT_EQ(script->calls, 4u);
        return Placed(*plane);
    };
    // Empty 0, then 10, 0, 15. Plane quality (count): 0 (1); trial A 5 (2),
    // kept as best 5; restored 10/3 (3); trial B 2.5 (4), not above 5;
    // restored 2 (5); trial C (10 + 15) / 6 = 4.17 (6), not above 5: A stays.
    EXPECT_EQ(step({0, 10, 0, 15}), (std::vector<std::string>{"A"}));
    // Empty 0, then 1, 0, 40: trial A 0.5, best 0.5; restored 1/3; B 0.25;
    // restored 0.2; C (1 + 40) / 6 = 6.83, above 0.5: C is kept.
    EXPECT_EQ(step({0, 1, 0, 40}), (std::vector<std::string>{"C"}));
    // Equal scores: the first stays.
    EXPECT_EQ(step({10, 10, 10, 10}), (std::vector<std::string>{"A"}));
}

TEST(PackAlg3d, LogAndStagesOfASmallRun)
{
    Packing r;
    const auto items = Items({Box(2, 2, 2, 1.0, 2)});
    // Exactly two cubes of side 2 fit in 4 x 2 x 2, so one plane takes everything and the log
    // stays short enough to list in full.
    const Ptr<StackingManager> m(new StackingManager(Container(4, 2, 2)));
    EXPECT_EQ(r.alg->Pack(items, Ptr<IPackManager>(m.get()), Ptr<Root>()), 2);
    // Texts are compared letter for letter and in order, so a wording changed in the packing has
    // to be changed here as well.
    const std::vector<std::string> expected = {
        "M:PackAld3d_start:ALG3D: start packind 1 items into box [4x2x2] in vehicle cont [4x2x2].",
        "M::Start create LOPS from 1 items.",
        "M:PackAld3d_pset:PACK3D: 1 plane sets of 1 3d-items created.",
        "M::1 LOPS created",
        "M:PackAld3d_pset_qulified:PACK3D: 1 plane sets of 3d-items qualified and sorted.",
        "M:PackAld3d_end_step:PACK3D: Finish one step of pack3d process, 0 items was packed in this step.",
        "M:PackAld3d_end_step:PACK3D: Finish one step of pack3d process, 2 items was packed in this step.",
        "M:PackAld3d_step:ALG3D: step 1 passed, 1 planes packed, 0 plane-sets remained.",
        "M:PackAld3d_end:ALG3D: Finish of pack3d process, 2 items was packed.",
    };
    std::vector<std::string> own;
    // Leaves out the messages marked as the flat packing's, so that this list covers the 3D
    // packing's own lines only.
    for (const std::string& l : r.Lines())
        if (l.find("ALG2D") == std::string::npos && l.find("ALG22D") == std::string::npos &&
            l.find(":2D: ") == std::string::npos)
            own.push_back(l);
    EXPECT_EQ(own, expected);
    std::vector<std::string> stages;
    // The flat packing's repeated step stage is left out, while its opening stage S:A2D stays in
    // the expected list.
    for (const std::string& s : r.Lines("S:"))
        if (s != "S:A2D-STEP") stages.push_back(s);
    // The \xD1 is one raw byte. Its literal ends right after it, since a hex escape takes in all
    // hex digits that follow.
    EXPECT_EQ(stages,
              (std::vector<std::string>{"S:A3P", "S:A3L", "S:STEP0001", "S:A3\xD1", "S:A3", "S:A3-i", "S:A3-i", "S:A2D"}));

    // Nothing to pack: no stage; a manager without a plane: 0 after the two stages.
    Packing e;
    const Ptr<StackingManager> m2(new StackingManager(Container(4, 2, 2)));
    EXPECT_EQ(e.alg->Pack(Items({}), Ptr<IPackManager>(m2.get()), Ptr<Root>()), 0);
    EXPECT_TRUE(e.Lines("S:").empty());
    // Moves past the only plane without packing it, so the manager has no current area left. The
    // assertion after it stops the test if that precondition fails.
    m2->NextPlane();
    ASSERT_FALSE(m2->CurrentArea());
    // These items were used up by the first run, but the list itself is not empty, so Pack still
    // goes through its opening stages, unlike the call with no items.
    EXPECT_EQ(e.alg->Pack(items, Ptr<IPackManager>(m2.get()), Ptr<Root>()), 0);
    EXPECT_EQ(e.Lines("S:"), (std::vector<std::string>{"S:A3P", "S:A3L", "S:STEP0001", "S:A3\xD1"}));
    EXPECT_EQ(e.Lines().back(), "M:PackAld3d_end:ALG3D: Finish of pack3d process, 0 items was packed.");
}

// Sets without a press limit come first, then the limited ones from the highest limit down: 2 and
// 5 are free, 3 bears 5.0, 1 and 4 bear 2.0. Equal limits keep their earlier order, so the sort
// has to be stable.
TEST(PackAlg3d, PressOrderOfThePlaneSets)
{
    auto order = [](bool press) {
        Packing r;
        r.alg->SetParam(kParamItemPress, press, 0);
        // Equal qualities: the sets keep their collection order first.
        r.alg->pset3d_qualificator = new Script({1.0});
        const auto items = Items({Ptr<Item3dImpl>(new Upright("p2", 2, 2, 1, 1, 2.0)),
                                  Ptr<Item3dImpl>(new Upright("free", 2, 2, 2, 1)),
                                  Ptr<Item3dImpl>(new Upright("p5", 2, 2, 3, 1, 5.0)),
                                  Ptr<Item3dImpl>(new Upright("p2b", 2, 2, 4, 1, 2.0)),
                                  Ptr<Item3dImpl>(new Upright("free2", 2, 2, 5, 1))});
        // Each item has a height of its own, from 1 to 5, so the height is enough to tell which
        // set stands where.
        std::vector<ULong> heights;
        const auto lops = DynamicCast<ListOfPlaneSet3d::DumpObject>(r.alg->CreateLOPS(items));
        for (const auto& [set, dump] : *lops)
            heights.push_back(set->height_value);
        return heights;
    };
    EXPECT_EQ(order(true), (std::vector<ULong>{2, 5, 3, 1, 4}));
    EXPECT_EQ(order(false), (std::vector<ULong>{1, 2, 3, 4, 5}));
}

TEST(PackAlg3d, GenesFieldsAndCopies)
{
    const Ptr<PackAlg3d> alg(new PackAlg3d);
    // The parts share one gene numbering, 0 to 43. The names below pin where a part's genes start
    // or end, so adding or moving a gene shifts them.
    ASSERT_EQ(alg->GenomSize(), 44u);
    EXPECT_EQ(alg->GeneName(0), "PlaneSet3dQualificator::height");
    EXPECT_EQ(alg->GeneName(17), "PlaneQualificator::volume");
    EXPECT_EQ(alg->GeneName(26), "Item2dQualificator::complexity");
    EXPECT_EQ(alg->GeneName(43), "PackVol2dQualificator::disp_impasse_f");

    // The flat packing's field takes a flat packing only.
    Ptr<KESL::StorageData> f = alg->GetField("alg2d");
    ASSERT_TRUE(f);
    const Ptr<IPackAlg2d> before = alg->alg2d;
    // A reference of the wrong class is refused with false, and the flat packing already held must
    // stay in place.
    EXPECT_FALSE(f->SetRootRef(Ptr<Root>(new PlaneQualificator)));
    EXPECT_TRUE(alg->alg2d == before);
    std::vector<std::string> names;
    // The fields form a linked chain that ends in null; the check covers their order as well as
    // their names.
    for (Ptr<KESL::StorageData> d = alg->GetStorageData(); d; d = d->Next()) names.push_back(d->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"stop_criteria", "pset3d_qualificator", "plane_qualificator", "alg2d",
                                               "pack_style"}));
    // Set before cloning and looked for again in the copy further down, as is the maximum height.
    alg->SetPackStyle(231);
    EXPECT_EQ(alg->GetPackStyle(), 231);

    // One qualificator in two members stays one in the copy.
    const Ptr<PlaneQualificator> shared(new PlaneQualificator);
    alg->pset3d_qualificator = shared.get();
    alg->plane_qualificator = shared.get();
    alg->SetMaxHeight(77);
    // The returned pointer is taken over at once by a handle that owns the copy.
    const Ptr<Root> copy(alg->Clone());
    auto* c = dynamic_cast<PackAlg3d*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->pset3d_qualificator == c->plane_qualificator);
    EXPECT_FALSE(c->plane_qualificator == alg->plane_qualificator);
    EXPECT_TRUE(c->alg2d && !(c->alg2d == alg->alg2d));
    EXPECT_EQ(c->max_height, 77u);
    EXPECT_EQ(c->GetPackStyle(), 231);

    // Switches go to the flat packing.
    EXPECT_TRUE(alg->GetParam(kParamDirRestrict, nullptr));
    alg->SetParam(kParamDirRestrict, false, 0);
    // Read straight from the flat packing's field, to show that the switch is stored there.
    EXPECT_FALSE(dynamic_cast<PackAlg2d&>(*alg->alg2d).use_dir_restrict);
    alg->alg2d = nullptr;
    // With no flat packing to ask, the answer is false rather than a crash.
    EXPECT_FALSE(alg->GetParam(kParamTonnage, nullptr));

    // Comes before the factory is asked to create the class by its name.
    initKESL();
    EXPECT_TRUE(dynamic_cast<PackAlg3d*>(RootFactory::Create("PackAlg3d").get()));
}

// Throws the cancellation at the k-th progress report.
class CancelAt : public RecordingLogger {
public:
    explicit CancelAt(int k) : at(k) {}
    void Progress(double p) override
    {
        // Throws before the report is recorded. The test is for equality, so just one report
        // throws and any later one would pass through.
        if (++seen == at) throw KESL::CancelException();
        RecordingLogger::Progress(p);
    }
    int at;
    int seen = 0;
};

// Each round cancels one report later than the round before, with a new packing, items and
// manager, so the cancellation is tried at each report in turn. The loop ends once k exceeds the
// number of reports and Pack runs through; 400 only stops a run that would not end.
TEST(PackAlg3d, ACancelledTrialLeavesBoxesAndQuantitiesInAgreement)
{
    bool finished = false;
    for (int k = 1; !finished && k < 400; ++k) {
        const Ptr<PackAlg3d> alg(new PackAlg3d);
        alg->SetLogger(Ptr<ILogger>(new CancelAt(k)));
        const auto a = Box(2, 2, 2, 1.0, 4), b = Box(3, 2, 1, 1.0, 4);
        const auto items = Items({a, b});
        const Ptr<StackingManager> m(new StackingManager(Container(6, 4, 3)));
        try {
            alg->Pack(items, Ptr<IPackManager>(m.get()), Ptr<Root>());
            finished = true;
        } catch (const KESL::CancelException&) {
        }
        std::size_t boxes = Boxes(*m).size();
        // A cancelled run can leave boxes in the plane still being filled, which is not yet among
        // the manager's sets, so they are added here.
        if (m->Current()) boxes += m->Current()->size();
        // 8 is the 4 + 4 boxes at the start. If one of the first kind has been taken, 8 - 3 - 4 =
        // 1 box must be found in a plane.
        EXPECT_EQ(boxes, 8 - a->GetQuantity() - b->GetQuantity()) << k;
    }
    // Guards against a loop that reaches its bound with each run cancelled and so leaves the
    // completed case untested.
    EXPECT_TRUE(finished);
}

}  // namespace
