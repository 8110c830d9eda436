/*
 * Exercises Population in three roles: as text on a stream, as a block of numbers with one row per
 * genome, and as a list that is searched, measured and cloned. Rated and Of build the inputs,
 * while Text and Rows turn a population into a string or a table that one expectation can compare.
 * Rows reads through GetValue, so the text and XML tests lean on the block access that
 * PopulationBlock checks directly. Genomes are held by shared pointers, and a test that keeps one
 * can tell whether the population kept, replaced or copied it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "genetic/population.h"
#include "io/xml.h"
#include "support/comma_locale.h"
#include "support/genes.h"

namespace {

using KESL::GEN::DistanceStats;
using KESL::GEN::Genom;
using KESL::GEN::GenomPtr;
using KESL::GEN::Population;
using KESL::ULong;

using testsupport::Genes;
using testsupport::Values;

GenomPtr Rated(std::vector<double> genes, double quality, unsigned count)
{
    GenomPtr g = Genes(std::move(genes));
    g->SetQuality(quality);
    g->SetQualityCount(count);
    return g;
}

// The population gets the caller's own pointers, not copies, and null entries go in as they are;
// later identity checks depend on both.
Ptr<Population> Of(std::vector<GenomPtr> genomes)
{
    Ptr<Population> p(new Population);
    for (const GenomPtr& g : genomes) p->push_back(g);
    return p;
}

// A failed write is recorded as a test failure but does not stop the caller, which still gets
// whatever was written.
std::string Text(const Population& p)
{
    std::ostringstream out;
    EXPECT_TRUE(p.Write(out));
    return out.str();
}

// Every row of the block: quality, count, genes.
std::vector<std::vector<double>> Rows(const Population& p)
{
    // All rows come out Cols() wide. A genome without quality shows 0 and 0 here, so telling it
    // from one rated 0 takes HasQuality.
    std::vector<std::vector<double>> rows;
    for (ULong r = 0; r < p.Rows(); ++r) {
        rows.emplace_back();
        for (ULong c = 0; c < p.Cols(); ++c) rows.back().push_back(p.GetValue(r, c));
    }
    return rows;
}

TEST(PopulationText, LinesOfQualityCountAndGenes)
{
    const Ptr<Population> p = Of({Rated({10, -2, 100}, 0.75, 3), Genes({1.23456789, -2500000, 0.000012345678})});
    // Values carry six significant digits, so 1.23456789 becomes 1.23457, and a tab follows each
    // value, the last included. Missing quality is spelled NaN with count 0.
    EXPECT_EQ(Text(*p), "2 x 3\n"
                        "0.75\t3\t10\t-2\t100\t\n"
                        "NaN\t0\t1.23457\t-2.5e+06\t1.23457e-05\t\n");

    const Ptr<Population> back(new Population);
    std::istringstream in(Text(*p));
    ASSERT_TRUE(back->Read(in));
    ASSERT_EQ(back->size(), 2u);
    EXPECT_TRUE(back->front()->HasQuality());
    EXPECT_DOUBLE_EQ(back->front()->GetQuality(), 0.75);
    EXPECT_EQ(back->front()->QualityCount(), 3u);
    EXPECT_FALSE(back->back()->HasQuality());
    // The genes come back as the rounded numbers of the text, not as the ones first written.
    EXPECT_EQ(Values(back->back()), (std::vector<double>{1.23457, -2500000, 1.23457e-05}));

    // A null entry is a genome of zeros without quality; a failed stream
    // gets nothing.
    p->push_back(GenomPtr());
    EXPECT_EQ(Text(*p).substr(0, 6), "3 x 3\n");
    // The second genome is unrated too, so the search runs from the end to reach the line of the
    // null entry.
    EXPECT_EQ(Text(*p).substr(Text(*p).rfind("NaN")), "NaN\t0\t0\t0\t0\t\n");
    std::ostringstream failed;
    failed.setstate(std::ios::failbit);
    EXPECT_FALSE(p->Write(failed));
    EXPECT_EQ(failed.str(), "");
}

TEST(PopulationText, DecimalPointUnderACommaLocale)
{
    // Stays alive to the end of the test, so both the writing and the reading happen while it is
    // in place.
    CommaLocale comma;
    ASSERT_COMMA_LOCALE(comma);
    const Ptr<Population> p = Of({Rated({0.5, -1234.5678}, 0.125, 2)});
    const std::string text = Text(*p);
    EXPECT_EQ(text, "1 x 2\n0.125\t2\t0.5\t-1234.57\t\n");
    const Ptr<Population> back(new Population);
    std::istringstream in(text);
    ASSERT_TRUE(back->Read(in));
    EXPECT_EQ(Rows(*back), (std::vector<std::vector<double>>{{0.125, 2, 0.5, -1234.57}}));
}

TEST(PopulationText, RefusedTextsLeaveThePopulationAsItWas)
{
    // The size line counts genes alone, while a row also holds quality and count: "1 x 5000000" is
    // one row of 5000002 values. "1 x 1" followed by just 0.5 and 1 fails because the gene is
    // absent.
    const char* const cases[] = {
        "0 x 3\n",
        "1 x 0\n",
        "1 by 1\n0.5\t1\t1\t\n",
        "-1 x 1\n",
        "4000000000 x 1\n0.5\t1\t1\t\n",
        "2000000 x 1\n0.5\t1\t1\t\n",  // more values than a population may hold
        "1 x 5000000\n",
        "2 x 3\n0.5\t1\t1\t2\t3\t\nNaN\t0\t4\t5",  // cut inside the last line
        "1 x 1\n0.5\t1\t\n",
        "1 x 1\nhigh\t1\t2\t\n",
        "1 x 1\n0.5\tone\t2\t\n",
        "1 x 1\n0.5\t1\t2,5\t\n",
        "1 x 1\n0.5\t1\tinf\t\n",
        "",
    };
    // Held outside the population as well, so the loop can check both that the list still has this
    // very genome and that its contents were not overwritten.
    const GenomPtr kept = Rated({7, 8}, 0.5, 1);
    const Ptr<Population> p = Of({kept});
    for (const char* text : cases) {
        std::istringstream in(text);
        EXPECT_FALSE(p->Read(in)) << text;
        ASSERT_EQ(p->size(), 1u) << text;
        EXPECT_EQ(p->front().get(), kept.get()) << text;
        EXPECT_EQ(Values(kept), (std::vector<double>{7, 8})) << text;
        EXPECT_EQ(kept->QualityCount(), 1u) << text;
    }
    std::istringstream failed("1 x 1\n0.5\t1\t2\t\n");
    // The text itself is well formed; the state of the stream alone must cause the refusal.
    failed.setstate(std::ios::failbit);
    EXPECT_FALSE(p->Read(failed));
    EXPECT_EQ(p->size(), 1u);

    // A text that reads replaces the whole list.
    std::istringstream good("3 x 1\n1\t1\t1\t\n2\t1\t2\t\nNaN\t5\t3\t");
    ASSERT_TRUE(p->Read(good));
    // The last line ends without a newline and is still complete. Its NaN overrides the count of 5
    // beside it, giving the row 0, 0, 3.
    EXPECT_EQ(Rows(*p), (std::vector<std::vector<double>>{{1, 1, 1}, {2, 1, 2}, {0, 0, 3}}));
}

TEST(PopulationBlock, RowsOfQualityCountAndGenes)
{
    const Ptr<Population> p(new Population);
    EXPECT_EQ(p->Rows(), 0u);
    // The quality and count columns exist even when there are no genomes.
    EXPECT_EQ(p->Cols(), 2u);
    p->push_back(Rated({1, 2}, 0.5, 4));
    p->push_back(GenomPtr());
    p->push_back(Genes({3}));  // shorter than the first
    // Two fixed columns plus two genes make 4. The null row and the missing second gene of the
    // last genome are read as 0.
    EXPECT_EQ(p->Cols(), 4u);
    EXPECT_EQ(Rows(*p), (std::vector<std::vector<double>>{{0.5, 4, 1, 2}, {0, 0, 0, 0}, {0, 0, 3, 0}}));
    EXPECT_EQ(p->GetValue(5, 0), 0.0);

    // Reading outside the block gives 0, but writing there is refused. Row 3 and column 4 are each
    // the first index past the end.
    EXPECT_FALSE(p->SetValue(3, 0, 1.0));
    EXPECT_FALSE(p->SetValue(0, 4, 1.0));
    // Column 3 is gene 3 - 2 = 1, and this genome has gene 0 alone. The refusal must not lengthen
    // it.
    EXPECT_FALSE(p->SetValue(2, 3, 1.0));  // past that genome's genes
    EXPECT_EQ(p->back()->Size(), 1u);
    // The null entry gets a genome as wide as the block.
    EXPECT_TRUE(p->SetValue(1, 3, 9.0));
    EXPECT_EQ(Values(*std::next(p->begin())), (std::vector<double>{0, 9}));
    // The count is a whole number: 2.9 is cut to 2, and a negative value becomes 0 instead of
    // wrapping to a huge unsigned one.
    EXPECT_TRUE(p->SetValue(0, 1, 2.9));
    EXPECT_EQ(p->front()->QualityCount(), 2u);
    EXPECT_TRUE(p->SetValue(0, 1, -3.0));
    EXPECT_EQ(p->front()->QualityCount(), 0u);

    // The column argument includes quality and count, so 5 means three genes. The third row is
    // dropped, and both remaining genomes gain a zero at the end.
    EXPECT_TRUE(p->SetSize(2, 5));
    EXPECT_EQ(Rows(*p), (std::vector<std::vector<double>>{{0.5, 0, 1, 2, 0}, {0, 0, 0, 9, 0}}));
    // One column is asked for, but the two fixed ones cannot be cut away.
    EXPECT_TRUE(p->SetSize(1, 1));
    EXPECT_EQ(p->Cols(), 2u);
    // 3000000 rows of 2 are 6000000 values, which is too many. The refusal leaves the single row
    // in place.
    EXPECT_FALSE(p->SetSize(3000000, 2));
    EXPECT_EQ(p->Rows(), 1u);
}

TEST(PopulationBlock, RoundTripThroughEngineXml)
{
    const Ptr<Population> p = Of({Rated({10, -2, 100}, 0.75, 3), Genes({0.5, 1e-7, -3})});
    std::ostringstream out;
    {
        // The writer is destroyed before the stream is read, so anything it writes on closing is
        // part of the text.
        KESL::XML doc(out, "data", "1.4", "UTF-8");
        doc.Write(p.get());
    }
    EXPECT_NE(out.str().find("block=\"Population\" size=\"2\""), std::string::npos) << out.str();
    const Ptr<Population> back(new Population);
    std::istringstream in(out.str());
    KESL::XML doc(in, "UTF-8");
    doc.Read(back.get());
    EXPECT_EQ(Rows(*back), Rows(*p));
    // Equal rows do not prove this, since a missing quality and a quality of 0 look the same in
    // them.
    EXPECT_FALSE(back->back()->HasQuality());
}

TEST(Genom, EqualWithinATolerance)
{
    const struct {
        std::vector<double> a, b;
        bool equal;
    } cases[] = {
        {{1, 2, 3}, {1 + 0.5e-5, 2 - 0.5e-5, 3}, true},
        {{1, 2, 3}, {1, 2 + 2e-5, 3}, false},
        {{1, 2}, {1, 2, 3}, false},
        {{1, 2, 3}, {1, 2}, false},
        {{}, {}, true},
    };
    for (const auto& c : cases) {
        // Both directions are compared, so a longer genome cannot match a shorter one whichever
        // side it stands on. A difference of 0.5e-5 in a gene passes and 2e-5 does not.
        EXPECT_EQ(Genes(c.a)->Equals(Genes(c.b)), c.equal) << c.a.size() << " " << c.b.size();
        EXPECT_EQ(Genes(c.b)->Equals(Genes(c.a)), c.equal);
    }
    EXPECT_FALSE(Genes({1})->Equals(GenomPtr()));

    EXPECT_DOUBLE_EQ(Genes({1, 2})->Distance(Genes({4, 6})), 5.0);
    // Just the genes both have are measured: the differences 3 and 4 give 5, and the 50 is
    // ignored. A distance of 0 therefore does not mean equal, as the empty and null cases below
    // show.
    EXPECT_DOUBLE_EQ(Genes({1, 2, 50})->Distance(Genes({4, 6})), 5.0);
    EXPECT_EQ(Genes({})->Distance(Genes({4, 6})), 0.0);
    EXPECT_EQ(Genes({1})->Distance(GenomPtr()), 0.0);

    // The null entry stands first, so the search has to step over it to find the match. Asking for
    // null finds nothing although the list holds one.
    const Ptr<Population> p = Of({GenomPtr(), Genes({1, 2})});
    EXPECT_TRUE(p->Contains(Genes({1, 2 + 1e-6})));
    EXPECT_FALSE(p->Contains(Genes({1, 2.1})));
    EXPECT_FALSE(p->Contains(GenomPtr()));
}

TEST(Population, NearestDistances)
{
    const Ptr<Population> empty(new Population);
    // -1 means there was nothing to measure against, as 0 is a real distance.
    EXPECT_EQ(empty->NearestDistance(Genes({1})), -1.0);
    EXPECT_EQ(Of({GenomPtr()})->NearestDistance(Genes({1})), -1.0);

    const Ptr<Population> p = Of({Genes({0, 0}), GenomPtr(), Genes({10, 0})});
    // From (7, 4) it is 5 to (10, 0) and about 8.06 to (0, 0); the smaller one is the answer.
    EXPECT_DOUBLE_EQ(p->NearestDistance(Genes({7, 4})), 5.0);
    // Unlike NearestDistance, having nothing to compare with gives 0 here, not -1.
    EXPECT_EQ(p->MaxNearestDistance(empty), 0.0);
    EXPECT_EQ(p->MaxNearestDistance(Ptr<Population>()), 0.0);
    EXPECT_EQ(p->MaxNearestDistance(p), 0.0);
    // (0, 0) is 3 from (0, 3); (10, 0) is 5 from (6, 3).
    EXPECT_DOUBLE_EQ(p->MaxNearestDistance(Of({Genes({0, 3}), Genes({6, 3})})), 5.0);
}

TEST(Population, DistanceStatsOverPairs)
{
    // Compares all three figures at once. In the last call below the average is (5 + 10 + 5 + 5 +
    // 10) / 5 = 7.
    const auto expect = [](const Ptr<Population>& p, double min, double ave, double max) {
        const DistanceStats s = p->DistanceStats();
        EXPECT_DOUBLE_EQ(s.min, min);
        EXPECT_DOUBLE_EQ(s.ave, ave);
        EXPECT_DOUBLE_EQ(s.max, max);
    };
    const GenomPtr one = Genes({0, 0});
    expect(Of({}), 0, 0, 0);
    expect(Of({one}), 0, 0, 0);
    expect(Of({one, Genes({3, 4})}), 5, 5, 5);
    // No countable pair: the same genome twice, or null entries.
    expect(Of({one, one, GenomPtr()}), 0, 0, 0);
    // Pairs 5, 10, 5, 5 and 10: the null entry adds none, and the genome
    // standing twice is not paired with itself.
    expect(Of({one, Genes({3, 4}), GenomPtr(), one, Genes({6, 8})}), 5, 7, 10);
}

TEST(Population, CloneCopiesEveryGenomeOnItsOwn)
{
    const Ptr<Population> p = Of({Rated({1, 2}, 0.5, 2), GenomPtr()});
    CopyMap map;
    const Ptr<Population> copy(dynamic_cast<Population*>(p->Clone(&map)));
    ASSERT_TRUE(copy);
    // The map gains the population alone; its copied genomes are not entered.
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map[p.get()], static_cast<Root*>(copy.get()));
    ASSERT_EQ(copy->size(), 2u);
    EXPECT_FALSE(copy->back());
    EXPECT_NE(copy->front().get(), p->front().get());
    EXPECT_EQ(copy->front()->QualityCount(), 2u);
    copy->front()->SetAt(0, 9);
    EXPECT_EQ(Values(p->front()), (std::vector<double>{1, 2}));

    // A population target is emptied first and stays the same object;
    // cloned into itself it takes copies of its own genomes.
    const Ptr<Population> target = Of({Genes({5}), Genes({6}), Genes({7})});
    EXPECT_EQ(p->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(target->size(), 2u);
    // Keeps the old genome alive through the self-clone. Otherwise its memory could be reused for
    // the new copy, and the two addresses compared below might be equal.
    const GenomPtr before = p->front();
    p->Clone(nullptr, p.get());
    ASSERT_EQ(p->size(), 2u);
    EXPECT_NE(p->front().get(), before.get());
    EXPECT_EQ(Values(p->front()), (std::vector<double>{1, 2}));
}

}  // namespace
