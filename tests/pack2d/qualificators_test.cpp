#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/fields.h"
#include "engine/init.h"
#include "genetic/genomable.h"
#include "support/genes.h"
#include "io/xml.h"
#include "pack2d/item2d.h"
#include "pack2d/pack_area2d.h"
#include "pack2d/qualificators.h"

namespace {

using namespace KESL::Q6D;
using KESL::GEN::Genom;
using KESL::GEN::GenomPtr;
using KESL::ULong;

using Pts = std::vector<OutlinePoint>;

Ptr<PackArea2dImpl> Area(Pts front, Pts closing, KESL::UShort dir = 0)
{
    Ptr<PackArea2dImpl> a(new PackArea2dImpl(-1.0));
    a->direction = dir;
    a->point_list1.assign(front.begin(), front.end());
    a->point_list2.assign(closing.begin(), closing.end());
    a->Recalc();
    return a;
}

using testsupport::Genes;
using testsupport::Values;

double Score(KESL::tIQualificator<double>& q, KESL::tIQualified<double>& o)
{
    return static_cast<double>(q.Evaluate(o));
}

// A flat item whose part count and fill are set by the test; asking the
// part count can be made a failure. The item type is a virtual base, so
// the most derived class names its sizes.
class CountedItem : public Item2dImpl {
public:
    CountedItem(ULong l, ULong w, ULong parts, double fill, bool mayAskParts = true)
        : ItemType("it", l, w, 0, 0.0), Item2dImpl("it", l, w, 1, 0, 0.0), parts_(parts), fill_(fill), may_ask_(mayAskParts)
    {
    }
    ULong GetPartCount() const override
    {
        if (!may_ask_) ADD_FAILURE() << "part count asked";
        return parts_;
    }
    double GetFill() const override { return fill_; }

private:
    ULong parts_;
    double fill_;
    bool may_ask_;
};

TEST(Item2dQualificator, ScoresTheFootprint)
{
    Item2dQualificator q;
    CountedItem box(1200, 800, 1, 1.0);
    EXPECT_NEAR(Score(q, box), 12296.94, 0.01);

    // Complexity divides by the parts, square scales with the fill.
    CountedItem block(1200, 800, 2, 0.5);
    EXPECT_NEAR(Score(q, block), 10 * std::sqrt(960000.0) / 2 + 5 * std::sqrt(960000.0) * 0.5 - 2000 - 400, 1e-6);

    // A square item has no length difference to weigh.
    CountedItem square(500, 500, 1, 1.0);
    const double withDelta = Score(q, square);
    q.lindelta = -1000;
    EXPECT_EQ(Score(q, square), withDelta);

    // A weight of 0.0 leaves its term unasked.
    q.complexity = 0.0;
    CountedItem unasked(300, 200, 1, 1.0, false);
    EXPECT_NEAR(Score(q, unasked), 5 * std::sqrt(60000.0) - 500 - 1000 * 100, 1e-6);

    // What is no flat item scores nothing.
    EXPECT_EQ(Score(q, *Area({{0, 0}, {0, 5}}, {{10, 5}, {10, 0}})), 0.0);
}

TEST(PackVol2dQualificator, ScoresTheFreeRegion)
{
    PackVol2dQualificator q;
    // 10 x 5 filled along x, a 4 x 2 rectangle at the origin.
    const auto a = Area({{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 5}}, {{10, 5}, {10, 0}});
    const double expected = -1000 * std::sqrt(50.0 - 8) - 100 * (4 + 5) - 100 * 4 + 10 * (10 - 4) - 10 * 10 +
                            1000 * (4 + 5) / 3.0 + 100 * 2 - 10 * 4 - 1000 * (4 - 2);
    EXPECT_NEAR(Score(q, *a), expected, 1e-9);
    EXPECT_NEAR(Score(q, *a), -6660.74, 0.01);

    // item_qval is stored and tuned but scores nothing.
    q.item_qval = 12345;
    EXPECT_EQ(Score(q, *a), expected);

    // What is no area scores nothing.
    Item2dImpl item("x", 2, 2, 1, 0, 0.0);
    EXPECT_EQ(Score(q, item), 0.0);
}

TEST(PackVol2dQualificator, TermsThatDropOut)
{
    // Runs the score with one weight at two values; the difference is that
    // weight's term times the step.
    auto diff = [](const Ptr<PackArea2dImpl>& area, double PackVol2dQualificator::* w, double step) {
        PackVol2dQualificator q;
        const double before = static_cast<double>(q.Evaluate(*area));
        q.*w += step;
        return static_cast<double>(q.Evaluate(*area)) - before;
    };

    // No free square (none left, or an outline turned the wrong way): no term.
    const auto full = Area({{0, 0}, {0, 5}}, {{0, 5}, {0, 0}});
    ASSERT_EQ(full->GetSquare(), 0.0);
    EXPECT_EQ(diff(full, &PackVol2dQualificator::square, 7.0), 0.0);
    const auto reversed = Area({{0, 0}, {0, 5}}, {{-10, 5}, {-10, 0}});
    ASSERT_LT(reversed->GetSquare(), 0.0);
    PackVol2dQualificator plain;
    EXPECT_FALSE(std::isnan(Score(plain, *reversed)));
    EXPECT_EQ(diff(reversed, &PackVol2dQualificator::square, 7.0), 0.0);

    // A one-segment front along the axis: no perimeter, and the segment
    // count wraps, so the mean segment length is 0.
    const auto flat = Area({{0, 0}, {10, 0}}, {{10, 5}, {0, 5}});
    ASSERT_EQ(OutlinePerimeter(flat->point_list1, 0), 0);
    EXPECT_EQ(diff(flat, &PackVol2dQualificator::nobreak_length, 500.0), 0.0);

    // A front that faces no closing segment counts depth -1 twice.
    const auto blind = Area({{0, 0}, {0, 5}}, {{10, 20}, {10, 10}});
    ASSERT_EQ(DepthRange(blind->point_list1, 0, blind->point_list2), (std::pair<KESL::Long, KESL::Long>(-1, -1)));
    EXPECT_EQ(diff(blind, &PackVol2dQualificator::min_depth, 3.0), -3.0);
    EXPECT_EQ(diff(blind, &PackVol2dQualificator::max_depth, 4.0), -4.0);

    // Along y the roles of the axes swap: the end segments along y drop out.
    const auto alongY = Area({{0, 0}, {0, 2}, {4, 2}, {4, 0}, {10, 0}}, {{10, 5}, {0, 5}}, 1);
    EXPECT_EQ(diff(alongY, &PackVol2dQualificator::perimeter, 1.0), 2 + 4 + 2 + 6 - 2);
    EXPECT_EQ(diff(alongY, &PackVol2dQualificator::nobreak_length, 3.0), 3.0 * 12 / 3);
}

TEST(Qualificators, GeneTables)
{
    Item2dQualificator item;
    PackVol2dQualificator area;
    EXPECT_EQ(item.GenomSize(), 4u);
    EXPECT_EQ(area.GenomSize(), 14u);
    EXPECT_EQ(item.GeneName(0), "Item2dQualificator::complexity");
    EXPECT_EQ(item.GeneName(3), "Item2dQualificator::lindelta");
    EXPECT_EQ(item.GeneName(4), "-");
    EXPECT_EQ(area.GeneName(1), "PackVol2dQualificator::square");
    EXPECT_EQ(area.GeneName(13), "PackVol2dQualificator::disp_impasse_f");
    EXPECT_EQ(area.GeneName(14), "-");
    EXPECT_EQ(item.GeneInfo(0), "");

    const struct {
        KESL::GEN::IGenomable* q;
        ULong gene;
        double min, max, step;
    } bounds[] = {
        {&item, 0, -100, 100, 5.0},       {&item, 1, -100, 100, 0.5},       {&item, 3, -100, 100, 0.5},
        {&area, 0, -1000, 1000, 5},       {&area, 1, -100000, 100000, 500}, {&area, 7, -1e7, 1e7, 50000},
        {&area, 11, -100, 100, 0.5},      {&area, 13, -100, 100, 0.5},
    };
    auto check = [&] {
        for (const auto& b : bounds) {
            EXPECT_EQ(b.q->GeneMin(b.gene), b.min) << b.gene;
            EXPECT_EQ(b.q->GeneMax(b.gene), b.max) << b.gene;
            EXPECT_EQ(b.q->GeneStep(b.gene), b.step) << b.gene;
        }
    };
    check();

    EXPECT_EQ(Values(item.GetGenom()), (std::vector<double>{10, 5, -1, -1}));
    EXPECT_TRUE(item.SetGenom(Genes({1, 2, 3, 4, 99})));
    EXPECT_EQ(Values(item.GetGenom()), (std::vector<double>{1, 2, 3, 4}));
    std::vector<double> fourteen(14);
    for (int i = 0; i < 14; ++i) fourteen[i] = i + 0.25;
    EXPECT_TRUE(area.SetGenom(Genes(fourteen)));
    EXPECT_EQ(area.reverse_length, 7.25);
    EXPECT_EQ(Values(area.GetGenom()), fourteen);
    // Bounds come from the defaults, whatever the weights are now.
    check();

    // A null or short genome is refused and the weights stay.
    EXPECT_FALSE(item.SetGenom(GenomPtr()));
    EXPECT_FALSE(item.SetGenom(Genes({9, 9, 9})));
    EXPECT_FALSE(area.SetGenom(Genes(std::vector<double>(13, 9.0))));
    EXPECT_EQ(Values(item.GetGenom()), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(Values(area.GetGenom()), fourteen);
}

// Holds two qualificators by their stored fields, as an algorithm does.
class Pair : public KESL::GEN::GenomableList {
public:
    Ptr<KESL::tIQualificator<double>> first;
    Ptr<KESL::tIQualificator<double>> second;

    Pair()
    {
        AddGenomable("first", true);
        AddGenomable("second", true);
    }

    KESL_STORAGE_BEGIN(Pair, KESL::IStorage)
    KESL_FIELD_REF(first)
    KESL_FIELD_REF(second)
    KESL_STORAGE_END()
};

TEST(Qualificators, GenomeOfAnOwnerOfTwo)
{
    const Ptr<Pair> p(new Pair);
    const Ptr<Item2dQualificator> item(new Item2dQualificator);
    const Ptr<PackVol2dQualificator> area(new PackVol2dQualificator);
    p->first = item.get();
    p->second = area.get();
    ASSERT_EQ(p->GenomSize(), 18u);
    EXPECT_EQ(p->GeneName(0), "Item2dQualificator::complexity");
    EXPECT_EQ(p->GeneName(4), "PackVol2dQualificator::item_qval");
    EXPECT_EQ(p->GeneName(17), "PackVol2dQualificator::disp_impasse_f");
    EXPECT_EQ(p->GeneStep(11), 50000);

    std::vector<double> genes(18);
    for (int i = 0; i < 18; ++i) genes[i] = 0.5 + i;
    EXPECT_TRUE(p->SetGenom(Genes(genes)));
    EXPECT_EQ(item->lindelta, 3.5);
    EXPECT_EQ(area->item_qval, 4.5);
    EXPECT_EQ(area->disp_impasse_f, 17.5);
    EXPECT_EQ(Values(p->GetGenom()), genes);

    // Text form: every gene back to six significant digits.
    item->complexity = 1.23456789;
    area->reverse_length = -123456789;
    const std::string text = p->WriteGenom();
    const GenomPtr written = p->GetGenom();
    EXPECT_TRUE(p->SetGenom(Genes(std::vector<double>(18, 0.0))));
    EXPECT_TRUE(p->ReadGenom(text));
    for (ULong i = 0; i < 18; ++i)
        EXPECT_NEAR(p->GetGenom()->GetAt(i), written->GetAt(i), std::fabs(written->GetAt(i)) * 5e-6) << i;

    // Entries by name: reordered, and naming a gene that is gone.
    EXPECT_TRUE(p->ReadGenom("GENOM 3\nPackVol2dQualificator::square 77\nItem2dQualificator::gone 1\n"
                             "Item2dQualificator::complexity 66\n"));
    EXPECT_EQ(area->square, 77);
    EXPECT_EQ(item->complexity, 66);

    // Refused texts apply nothing.
    for (const char* bad : {"genom 1 Item2dQualificator::square 1", "GENOM 0",
                            "GENOM 3 Item2dQualificator::square 1 Item2dQualificator::perimeter 2"}) {
        EXPECT_FALSE(p->ReadGenom(bad)) << bad;
        EXPECT_EQ(item->square, 1.5) << bad;
    }

    // Without the first member the second's genes move down.
    p->first = nullptr;
    EXPECT_EQ(p->GenomSize(), 14u);
    EXPECT_EQ(p->GeneName(0), "PackVol2dQualificator::item_qval");
    EXPECT_EQ(p->GeneMax(1), 100000);
}

TEST(Qualificators, StoredFieldsCopiesAndDocuments)
{
    auto names = [](KESL::IStorage& s) {
        std::vector<std::string> out;
        for (Ptr<KESL::StorageData> f = s.GetStorageData(); f; f = f->Next()) {
            EXPECT_EQ(f->Type(), KESL::stReal) << f->Name();
            out.push_back(f->Name());
        }
        return out;
    };
    Item2dQualificator item;
    PackVol2dQualificator area;
    EXPECT_EQ(names(item), (std::vector<std::string>{"complexity", "square", "perimeter", "lindelta"}));
    const std::vector<std::string> areaNames = names(area);
    ASSERT_EQ(areaNames.size(), 14u);
    for (ULong i = 0; i < 14; ++i) EXPECT_EQ("PackVol2dQualificator::" + areaNames[i], area.GeneName(i));

    // A clone into an existing qualificator overwrites its weights.
    const Ptr<Item2dQualificator> src(new Item2dQualificator);
    src->perimeter = 42;
    const Ptr<Item2dQualificator> target(new Item2dQualificator);
    CopyMap map;
    EXPECT_EQ(src->Clone(&map, target.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(target->perimeter, 42);
    EXPECT_EQ(map[src.get()], static_cast<Root*>(target.get()));
    const Ptr<PackVol2dQualificator> asrc(new PackVol2dQualificator);
    asrc->mean_impasse_d = 3;
    const Ptr<PackVol2dQualificator> atarget(new PackVol2dQualificator);
    asrc->Clone(nullptr, atarget.get());
    EXPECT_EQ(atarget->mean_impasse_d, 3);
    const Ptr<Root> fresh(asrc->Clone());
    EXPECT_EQ(dynamic_cast<PackVol2dQualificator&>(*fresh).mean_impasse_d, 3);

    // Documents make them by type id.
    initKESL();
    for (const char* id : {"Item2dQualificator", "PackVol2dQualificator"}) {
        const Ptr<Root> made = RootFactory::Create(id);
        ASSERT_TRUE(made) << id;
        EXPECT_EQ(made->ClassName(), id);
    }
    EXPECT_FALSE(RootFactory::Create("item2dQualificator"));

    const Ptr<Pair> p(new Pair);
    p->first = src.get();
    p->second = asrc.get();
    std::ostringstream out;
    {
        KESL::XML doc(out, "data", "1.4", "UTF-8");
        doc.Write(p.get());
    }
    const Ptr<Pair> back(new Pair);
    std::istringstream in(out.str());
    KESL::XML doc(in, "");
    doc.Read(back.get());
    auto* item2 = dynamic_cast<Item2dQualificator*>(back->first.get());
    auto* area2 = dynamic_cast<PackVol2dQualificator*>(back->second.get());
    ASSERT_TRUE(item2 && area2) << out.str();
    EXPECT_EQ(Values(item2->GetGenom()), Values(src->GetGenom()));
    EXPECT_EQ(Values(area2->GetGenom()), Values(asrc->GetGenom()));
}

}  // namespace
