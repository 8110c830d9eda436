#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/fields.h"
#include "engine/init.h"
#include "genetic/genomable.h"
#include "io/xml.h"
#include "pack3d/plane.h"
#include "pack3d/plane_set.h"
#include "pack3d/qualificators.h"
#include "placement/block_uni.h"
#include "placement/box_impl.h"
#include "placement/geo_fakes.h"

namespace {

using namespace geo_test;
using KESL::GEN::Genom;
using KESL::GEN::GenomPtr;

using Pts = std::vector<std::pair<Long, Long>>;

void SetLine(Polyline2d& line, const Pts& pts)
{
    line.clear();
    for (const auto& [x, y] : pts) line.emplace_back(x, y);
}

// A plane that answers the figures the test sets; its volume comes from
// one real box.
class Figures : public PlaneImpl {
public:
    // The area is a virtual base: the most derived class builds it.
    Figures() : PackArea2dImpl(-1.0) {}
    double occupied = 0.0;
    ULong used = 0;
    ULong above = 0;
    double fill = 0.0;

    double OccupiedArea() const override { return occupied; }
    ULong UsedHeight() const override { return used; }
    ULong FreeHeightAbove() const override { return above; }
    double GetMeanFill() const override { return fill; }
};

double Score(KESL::tIQualificator<double>& q, KESL::tIQualified<double>& o)
{
    return static_cast<double>(q.Evaluate(o));
}

// The worked plane: 8e9 of volume, fill 1, 2e6 covered at height 1000, a
// front of one segment 2400 long across the packing axis, depths 0.
Ptr<Figures> WorkedPlane()
{
    Ptr<Figures> p(new Figures);
    p->push_back(Ptr<BoxPos3dImpl>(new BoxPos3dImpl(Box(2000, 2000, 2000), 0, P3())));
    p->occupied = 2000000;
    p->used = 1000;
    p->fill = 1.0;
    SetLine(p->point_list1, {{0, 0}, {0, 2400}});
    SetLine(p->point_list2, {{0, 2400}, {0, 0}});
    SetLine(p->base_outline, {{0, 0}, {0, 2400}});
    return p;
}

TEST(PlaneQualificator, ScoresTheFilledPlane)
{
    PlaneQualificator q;
    const auto plane = WorkedPlane();
    EXPECT_NEAR(Score(q, *plane), 20152000.0, 0.01);

    // Depths of -1 read as 2^32 - H under the root.
    plane->above = 500;
    SetLine(plane->point_list2, {{10, 9000}, {10, 8000}});
    const double before = Score(q, *plane);
    q.min_depth += 1.0;
    EXPECT_NEAR(Score(q, *plane) - before, std::sqrt(4294967296.0 - 1500), 1e-6);

    // An empty real plane has no volume and no covered-floor term.
    Ptr<tBoxImpl<3>> free(new tBoxImpl<3>);
    free->size_value = {10, 5, 3};
    const Ptr<PlaneImpl> empty(new PlaneImpl(Ptr<IBox>(free.get()), -1.0, Ptr<IPlane>()));
    PlaneQualificator a, b;
    b.volume = 12345;
    b.rel_square = -777;
    EXPECT_EQ(Score(a, *empty), Score(b, *empty));

    // A front of fewer than two points has no mean segment length.
    SetLine(plane->point_list1, {{0, 0}});
    PlaneQualificator c, d;
    d.nobreak_length = 99;
    EXPECT_EQ(Score(c, *plane), Score(d, *plane));
    EXPECT_FALSE(std::isnan(Score(c, *plane)));

    // What is no plane scores nothing.
    EXPECT_EQ(Score(c, *Box(1, 1, 1)), 0.0);
}

KeyOfPlaneSet3d Key(ULong height)
{
    KeyOfPlaneSet3d k;
    k.height_value = height;
    k.press_value = -1.0;
    return k;
}

Ptr<PlaneSet3d> SetOf(ULong height, const std::vector<Ptr<IItem3d>>& items)
{
    Ptr<PlaneSet3d> set(new PlaneSet3d(Key(height)));
    for (const auto& item : items) EXPECT_TRUE(set->AddItem(item, 2, PackAlgPtr()));
    return set;
}

TEST(PlaneSet3dQualificator, ScoresTheSet)
{
    PlaneSet3dQualificator q;
    EXPECT_NEAR(Score(q, *SetOf(1, {Box(4, 2, 1, 1.0, 3)})), 100271.73, 0.005);

    // No elements: the key height alone.
    EXPECT_EQ(Score(q, *SetOf(7, {})), 700000.0);

    // One element: no spread, whatever the dispersion weights.
    PlaneSet3dQualificator spread;
    for (double PlaneSet3dQualificator::* w :
         {&PlaneSet3dQualificator::disp_volume, &PlaneSet3dQualificator::disp_square,
          &PlaneSet3dQualificator::disp_perimeter, &PlaneSet3dQualificator::disp_lindelta,
          &PlaneSet3dQualificator::disp_sqrdelta})
        spread.*w = 1000;
    const auto one = SetOf(1, {Box(4, 2, 1, 1.0, 3)});
    EXPECT_DOUBLE_EQ(Score(spread, *one), Score(q, *one));

    // A quantity of 0 adds nothing to the pure terms.
    PlaneSet3dQualificator pureOnly;
    ASSERT_TRUE(pureOnly.SetGenom(GenomPtr(new Genom(17, 0.0))));
    pureOnly.pure_volume = pureOnly.pure_square = pureOnly.pure_perimeter = 1.0;
    EXPECT_EQ(Score(pureOnly, *SetOf(1, {Box(4, 2, 1, 1.0, 0)})), 0.0);
    // Quantity 3 of a 4 x 2 footprint: cbrt(24) + sqrt(24) + 36.
    EXPECT_NEAR(Score(pureOnly, *SetOf(1, {Box(4, 2, 1, 1.0, 3)})), std::cbrt(24.0) + std::sqrt(24.0) + 36, 1e-9);

    // With the pure weights 0 the score is that of pure criteria 0.
    PlaneSet3dQualificator noPure;
    noPure.pure_volume = noPure.pure_square = noPure.pure_perimeter = 0;
    const auto plain = SetOf(1, {Box(4, 2, 1, 1.0, 3), Box(5, 3, 1, 1.0, 2)});
    double expected = Score(q, *plain);
    expected -= 10 * std::cbrt(3 * 8.0 + 2 * 15.0) + 10 * std::sqrt(3 * 8.0 + 2 * 15.0) + 1 * (3 * 12.0 + 2 * 16.0);
    EXPECT_NEAR(Score(noPure, *plain), expected, 1e-6);
}

TEST(PlaneSet3dQualificator, StatisticsPerItem)
{
    // Two elements of one item: one entry, counted twice.
    const auto item = Box(4, 2, 1, 1.0, 3);
    Ptr<PlaneSet3dElement> a = PlaneSet3dElement::Make(item, 2, PackAlgPtr());
    Ptr<PlaneSet3dElement> b = PlaneSet3dElement::Make(item, 1, PackAlgPtr());
    ItemStatistics stats;
    AddElementStatistic(stats, *a);
    AddElementStatistic(stats, *b);
    ASSERT_EQ(stats.size(), 1u);
    const ItemStatistic& st = stats.begin()->second;
    EXPECT_EQ(st.count, 2u);
    EXPECT_EQ(st.volume_sum, 16.0);
    EXPECT_EQ(st.square_sum, 8.0 + static_cast<double>(b->GetSquare()));

    // A block spreads its measures over its base items by their counts.
    const Ptr<IItem3d> block(new Block3dUni(item, 2, 1, 1));
    ItemStatistics spread;
    AddElementStatistic(spread, *PlaneSet3dElement::Make(block, 2, PackAlgPtr()));
    ASSERT_EQ(spread.size(), 1u);
    EXPECT_EQ(spread.begin()->first, Ptr<IItem>(item));
    EXPECT_EQ(spread.begin()->second.count, 2u);
    EXPECT_EQ(spread.begin()->second.volume_sum, 16.0);
    EXPECT_EQ(spread.begin()->second.square_sum, 16.0);
    EXPECT_EQ(spread.begin()->second.perimeter_sum, 2.0 * (8 + 2));

    // Side and face differences.
    EXPECT_EQ(IBox::LinDelta(*PlaneSet3dElement::Make(Box(3, 3, 7), 2, PackAlgPtr())), 0u);
    EXPECT_EQ(IBox::LinDelta(*Box(3, 9, 7)), 6u);
    EXPECT_EQ(IBox::SqrDelta(*Box(4, 2, 1)), 6.0);
    EXPECT_EQ(IBox::SqrDelta(*PlaneSet3dElement::Make(Box(4, 2, 1), 2, PackAlgPtr())), 0.0);
}

TEST(Pack3dQualificators, GenesFieldsCopiesAndDocuments)
{
    PlaneQualificator plane;
    PlaneSet3dQualificator set;
    EXPECT_EQ(plane.GenomSize(), 9u);
    EXPECT_EQ(set.GenomSize(), 17u);
    EXPECT_EQ(plane.GeneName(6), "PlaneQualificator::top_depth");
    EXPECT_EQ(plane.GeneName(9), "-");
    EXPECT_EQ(set.GeneName(0), "PlaneSet3dQualificator::height");
    EXPECT_EQ(set.GeneName(16), "PlaneSet3dQualificator::disp_sqrdelta");
    EXPECT_EQ(set.GeneName(17), "-");
    EXPECT_EQ(set.GeneMin(10), -10000);
    EXPECT_EQ(set.GeneMax(10), 10000);
    EXPECT_EQ(set.GeneStep(4), 0.0000005);
    EXPECT_EQ(set.GeneMax(17), 0.0);
    EXPECT_EQ(plane.GeneStep(8), 5000);

    // Bounds from the defaults; short genomes refused.
    EXPECT_TRUE(plane.SetGenom(GenomPtr(new Genom(9, 3.0))));
    EXPECT_EQ(plane.GeneMax(0), 1000000);
    EXPECT_FALSE(plane.SetGenom(GenomPtr(new Genom(8, 5.0))));
    EXPECT_FALSE(set.SetGenom(GenomPtr(new Genom(16, 5.0))));
    EXPECT_FALSE(set.SetGenom(GenomPtr()));
    EXPECT_EQ(plane.volume, 3.0);
    EXPECT_EQ(set.height, 100000);

    auto names = [](KESL::IStorage& s) {
        std::vector<std::string> out;
        for (Ptr<KESL::StorageData> f = s.GetStorageData(); f; f = f->Next()) {
            EXPECT_EQ(f->Type(), KESL::stReal);
            out.push_back(f->Name());
        }
        return out;
    };
    const auto planeNames = names(plane), setNames = names(set);
    ASSERT_EQ(planeNames.size(), 9u);
    ASSERT_EQ(setNames.size(), 17u);
    for (ULong i = 0; i < 9; ++i) EXPECT_EQ("PlaneQualificator::" + planeNames[i], plane.GeneName(i));
    for (ULong i = 0; i < 17; ++i) EXPECT_EQ("PlaneSet3dQualificator::" + setNames[i], set.GeneName(i));

    // A clone into an existing one overwrites it and is that object.
    const Ptr<PlaneSet3dQualificator> src(new PlaneSet3dQualificator), dst(new PlaneSet3dQualificator);
    src->mean_lindelta = 4;
    EXPECT_EQ(src->Clone(nullptr, dst.get()), static_cast<Root*>(dst.get()));
    EXPECT_EQ(dst->mean_lindelta, 4);

    // Documents make both by type id and bring their weights back.
    initKESL();
    const Ptr<PlaneQualificator> p(new PlaneQualificator);
    p->top_depth = 0.25;
    for (const Ptr<Root>& obj : {Ptr<Root>(p.get()), Ptr<Root>(src.get())}) {
        std::ostringstream out;
        {
            KESL::XML doc(out, "data", "1.4", "UTF-8");
            doc.Write(dynamic_cast<KESL::IStorage*>(obj.get()));
        }
        const Ptr<Root> back = RootFactory::Create(obj->ClassName());
        ASSERT_TRUE(back) << obj->ClassName();
        std::istringstream in(out.str());
        KESL::XML doc(in, "");
        doc.Read(dynamic_cast<KESL::IStorage*>(back.get()));
        auto* g = dynamic_cast<KESL::GEN::IGenomable*>(back.get());
        auto* og = dynamic_cast<KESL::GEN::IGenomable*>(obj.get());
        for (ULong i = 0; i < og->GenomSize(); ++i) EXPECT_EQ(g->GetGenom()->GetAt(i), og->GetGenom()->GetAt(i));
    }
}

}  // namespace
