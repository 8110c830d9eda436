/*
 * Tests tVector and tMatrix, both directly and through the storage descriptors: a vector is one
 * block named "data" holding its elements, and a matrix is a block of rows, themselves blocks.
 * Values lie row after row in one array, which fixes where they land when the shape changes.
 * Descriptors are kept across a resize and must refuse access once their position is gone.
 * Population then offers the same two-level view over a list of genomes, using its own accessors.
 */
#include <gtest/gtest.h>

#include <list>
#include <utility>
#include <vector>

#include "core/numeric.h"
#include "core/quality.h"
#include "engine/init.h"

namespace {

using KESL::ULong;

template <class M>
Ptr<KESL::StorageData> Data(M& m)
{
    Ptr<KESL::StorageData> d = m.GetStorageData();
    EXPECT_EQ(d->Name(), "data");
    EXPECT_FALSE(d->Next());
    return d;
}

TEST(Numeric, MatrixWalkAndLayout)
{
    Ptr<KESL::Matrix> m(new KESL::Matrix(2, 3, 0.0));
    // Fills by flat index through the vector base; the matrix's own SetAt takes a row and a
    // column. Index 3 is (1, 0) and holds 3.5.
    for (ULong i = 0; i < 6; ++i) m->tVector<double>::SetAt(i, i + 0.5);
    Ptr<KESL::StorageData> d = Data(*m);
    EXPECT_EQ(d->Type(), KESL::stBlock);
    EXPECT_EQ(d->ULongValue(), 2u);

    std::vector<double> values;
    int rows = 0;
    for (Ptr<const KESL::StorageData> r = d->FirstElementConst(); r; r = r->NextConst(), ++rows) {
        EXPECT_EQ(r->Type(), KESL::stBlock);
        EXPECT_EQ(r->ULongValue(), 3u);
        for (Ptr<const KESL::StorageData> e = r->FirstElementConst(); e; e = e->NextConst()) {
            EXPECT_EQ(e->Type(), KESL::stReal);
            values.push_back(e->RealValue());
        }
    }
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(values, (std::vector<double>{0.5, 1.5, 2.5, 3.5, 4.5, 5.5}));

    // Reshaping keeps storage order.
    m->Resize(3, 2);
    // With two columns (1, 0) is index 1 * 2 + 0 = 2, so it now shows 2.5, which was at (0, 2).
    EXPECT_EQ(m->GetAt(1, 0), 2.5);
    EXPECT_EQ((*m)[2][1], 5.5);
    EXPECT_FALSE(m->SetAt(3, 0, 1.0));
    EXPECT_FALSE(m->SetAt(0, 2, 1.0));
}

TEST(Numeric, RowCountsWidenButNeverNarrow)
{
    Ptr<KESL::Matrix> m(new KESL::Matrix(2, 5, 0.0));
    for (ULong i = 0; i < 10; ++i) m->tVector<double>::SetAt(i, i + 1.0);
    Ptr<KESL::StorageData> row0 = Data(*m)->FirstElement();
    Ptr<KESL::StorageData> row1 = row0->Next();
    Ptr<KESL::StorageData> late = row1->FirstElement()->Next()->Next()->Next()->Next();  // (1, 4)

    // A count below the present width is accepted but changes nothing: a matrix has one width for
    // its rows.
    EXPECT_TRUE(row1->SetULongValue(2));
    EXPECT_EQ(m->Cols(), 5u);
    EXPECT_TRUE(row1->FirstElement()->SetRealValue(-1.0));
    EXPECT_EQ(m->GetAt(1, 0), -1.0);

    // The ten values keep their flat places and four zeros follow. (0, 5) is index 5, the former
    // (1, 0) with -1; (1, 0) is index 7 with 8; (1, 6) is index 13, a new zero.
    EXPECT_TRUE(row0->SetULongValue(7));  // 2 x 7 in storage order
    EXPECT_EQ(m->Rows(), 2u);
    EXPECT_EQ(m->GetAt(0, 5), -1.0);
    EXPECT_EQ(m->GetAt(1, 0), 8.0);
    EXPECT_EQ(m->GetAt(1, 6), 0.0);

    // late stands at column 4, outside the new width of 3, so its read fails and leaves v alone.
    m->Resize(2, 3);
    double v = 42;
    EXPECT_FALSE(late->GetReal(v));
    EXPECT_EQ(v, 42);
    EXPECT_FALSE(late->Next());

    // A row that would widen the matrix past its limit is refused, and a
    // product that wraps in 32 bits never reaches the allocation.
    EXPECT_FALSE(row0->SetULongValue(0x10000000u));
    EXPECT_FALSE(m->Resize(65536, 65536));
    EXPECT_EQ(m->Rows() * m->Cols(), 6u);

    Ptr<KESL::StorageData> d = Data(*m);
    EXPECT_TRUE(d->SetULongValue(0));
    EXPECT_EQ(m->Cols(), 3u);
    EXPECT_FALSE(d->FirstElement());
}

TEST(Numeric, AccessOutsideTheShapeIsNeutral)
{
    // 65536 x 65537 wraps to 65536 elements in 32 bits; such a shape must
    // not be made at all, and reading far out must not touch memory.
    KESL::iMatrix huge(65536, 65537, 7);
    EXPECT_EQ(huge.Size(), 0u);
    EXPECT_EQ(huge.Rows(), 0u);
    EXPECT_EQ(huge.GetAt(1000, 1000), 0);
    EXPECT_FALSE(huge.SetAt(1000, 1000, 1));
    // 2048 * 2048 elements are accepted; one more column makes a matrix that stays empty instead.
    KESL::Matrix limit(2048, 2048, 1.0);
    EXPECT_EQ(limit.Size(), 2048u * 2048u);
    EXPECT_EQ(KESL::Matrix(2048, 2049, 1.0).Size(), 0u);

    KESL::Matrix m(2, 3, 1.5);
    EXPECT_EQ(m.GetAt(1, 2), 1.5);
    struct Cell {
        ULong row, col;
    };
    for (const Cell c : {Cell{2, 0}, Cell{0, 3}, Cell{1000, 1000}, Cell{0xFFFFFFFFu, 0xFFFFFFFFu}}) {
        SCOPED_TRACE(testing::Message() << c.row << ", " << c.col);
        EXPECT_EQ(m.GetAt(c.row, c.col), 0.0);
        EXPECT_FALSE(m.SetAt(c.row, c.col, 9.0));
    }
    EXPECT_EQ(m.sum(), 6 * 1.5);
    // The vector's own reading is bounded too, also under a matrix whose
    // array was shrunk through its vector base.
    m.tVector<double>::Resize(4);
    EXPECT_EQ(m.GetAt(1, 2), 0.0);
    EXPECT_EQ(m.tVector<double>::GetAt(4), 0.0);
    EXPECT_EQ(KESL::Vector(3, 2.0).GetAt(3), 0.0);
}

TEST(Numeric, VectorBlock)
{
    Ptr<KESL::Vector> v(new KESL::Vector(3, 0.0));
    v->SetAt(0, 1.5);
    v->SetAt(1, 2.5);
    v->SetAt(2, 3.5);
    Ptr<KESL::StorageData> d = Data(*v);
    Ptr<KESL::StorageData> e2 = d->FirstElement()->Next()->Next();
    EXPECT_EQ(d->FirstElement()->Next()->RealValue(), 2.5);
    EXPECT_FALSE(e2->Next());
    // Growing through the descriptor keeps the old values and adds zeros; after the shrink to 2,
    // e2 stands at index 2 and is refused.
    EXPECT_TRUE(d->SetULongValue(5));
    EXPECT_EQ(v->GetAt(4), 0.0);
    EXPECT_EQ(v->GetAt(2), 3.5);
    v->Resize(2);
    double out = 0;
    EXPECT_FALSE(e2->GetReal(out));
    EXPECT_FALSE(v->SetAt(2, 1.0));
    KESL::Long l = 0;
    EXPECT_FALSE(d->FirstElement()->GetLong(l));  // no conversion between numeric types
}

TEST(Numeric, UntypedElementsHaveNoTypedAccess)
{
    // KESL::Int has no storage type, so the elements exist and can be walked, but typed reads and
    // writes are refused. The iMatrix below has Long elements and allows them.
    Ptr<KESL::tMatrix<KESL::Int>> untyped(new KESL::tMatrix<KESL::Int>(2, 2, 7));
    Ptr<KESL::StorageData> e = Data(*untyped)->FirstElement()->FirstElement();
    EXPECT_EQ(e->Type(), KESL::stUnknown);
    KESL::Long l = 0;
    EXPECT_FALSE(e->GetLong(l));
    EXPECT_FALSE(e->SetLong(1));
    EXPECT_EQ(untyped->ClassName(), "tMatrix<Unknown>");

    Ptr<KESL::iMatrix> typed(new KESL::iMatrix(2, 2, 7));
    Ptr<KESL::StorageData> t = Data(*typed)->FirstElement()->FirstElement();
    EXPECT_EQ(t->Type(), KESL::stLong);
    EXPECT_TRUE(t->SetLongValue(-3));
    EXPECT_EQ(typed->GetAt(0, 0), -3);
}

TEST(Numeric, CreatorAndTypeIds)
{
    // The second call must leave the creators usable. Names use the storage type, so
    // "tVector<Real>" is known and "tVector<double>" is not.
    initKESL();
    initKESL();
    Ptr<Root> v = RootFactory::Create("tVector<Real>");
    ASSERT_TRUE(dynamic_cast<KESL::Vector*>(v.get()));
    Ptr<Root> m = RootFactory::Create("tMatrix<Long>");
    auto* im = dynamic_cast<KESL::iMatrix*>(m.get());
    ASSERT_TRUE(im);
    EXPECT_EQ(im->Rows() + im->Cols(), 0u);
    for (const char* refused : {"tVector<double>", "", "tVector<Unknown>"})
        EXPECT_FALSE(KESL::CreateNumericObject(refused)) << refused;
    EXPECT_EQ(KESL::lMatrix().ClassName(), "tMatrix<LReal>");
    EXPECT_EQ(KESL::iMatrix().ClassName(), "tMatrix<Long>");
    EXPECT_EQ(KESL::tVector<KESL::Int>().ClassName(), "tVector<Unknown>");
}

TEST(Numeric, CloneKeepsShapeAndTarget)
{
    Ptr<KESL::Matrix> src(new KESL::Matrix(2, 3, 1.5));
    Ptr<KESL::Matrix> target(new KESL::Matrix(1, 1, 0.0));
    CopyMap map;
    map[src.get()] = nullptr;
    EXPECT_EQ(src->Clone(&map, target.get()), static_cast<Root*>(target.get()));
    EXPECT_EQ(map[src.get()], static_cast<Root*>(target.get()));
    EXPECT_EQ(target->Rows(), 2u);
    EXPECT_EQ(target->GetAt(1, 2), 1.5);
    // Still one holder: neither the map nor Clone keeps a reference to the target.
    EXPECT_EQ(target->RefCount(), 1);

    Ptr<KESL::Vector> v(new KESL::Vector(4, 2.0)), into(new KESL::Vector(7, 0.0));
    v->Clone(nullptr, into.get());
    EXPECT_EQ(into->Size(), 4u);
    // A vector never copies into a matrix in place.
    Ptr<Root> fresh(v->Clone(nullptr, target.get()));
    EXPECT_FALSE(fresh.get() == static_cast<Root*>(target.get()));
    EXPECT_EQ(target->Rows() * target->Cols(), target->Size());
}

// A population-like owner: one row per genome, columns quality, count, genes.
struct Genom : public virtual KESL::tVector<double>, public virtual KESL::tIQualified<double> {};

struct Population : public virtual KESL::IStorage {
    std::list<Ptr<Genom>> genomes;
    ULong DataRows() const { return static_cast<ULong>(genomes.size()); }
    ULong DataCols() const
    {
        if (genomes.empty() || !genomes.front()) return 2;
        return genomes.front()->Size() + 2;
    }
    bool DataResize(ULong rows, ULong cols)
    {
        genomes.resize(rows);
        for (auto& g : genomes) {
            if (!g) g = new Genom;
            // cols includes quality and count, so 6 leaves four genes. It must be at least 2, as
            // the subtraction is unsigned.
            g->Resize(cols - 2);
        }
        return true;
    }
    // Walks the list to the row and returns its entry, or null past the end. The entry itself can
    // hold a null genome, so DataGet checks both.
    const Ptr<Genom>* Slot(ULong row) const
    {
        if (row >= genomes.size()) return nullptr;
        auto it = genomes.begin();
        std::advance(it, row);
        return &*it;
    }
    double DataGet(ULong row, ULong col) const
    {
        const Ptr<Genom>* g = Slot(row);
        if (!g || !*g) return 0.0;
        if (col == 0) return (*g)->GetQuality();
        if (col == 1) return (*g)->QualityCount();
        return (*g)->GetAt(col - 2);
    }
    bool DataSet(ULong row, ULong col, const double& v)
    {
        // The bounds check comes first because Slot's result is dereferenced without a test; an
        // empty entry then gets a new genome.
        if (row >= DataRows() || col >= DataCols()) return false;
        Ptr<Genom>& g = const_cast<Ptr<Genom>&>(*Slot(row));
        if (!g) g = new Genom;
        if (col == 0)
            g->SetQuality(v);
        else if (col == 1)
            g->SetQualityCount(static_cast<unsigned>(v));
        else
            g->SetAt(col - 2, v);
        return true;
    }
    KESL_STORAGE_BEGIN(Population, KESL::IStorage)
    KESL_FIELD_BLOCK2D(data, double, DataRows, DataCols, DataResize, DataGet, DataSet)
    KESL_STORAGE_END()
};

TEST(Numeric, PopulationAsRowsOfGenomes)
{
    Ptr<Population> pop(new Population);
    EXPECT_EQ(Data(*pop)->ULongValue(), 0u);
    pop->DataResize(2, 6);
    Ptr<KESL::StorageData> d = Data(*pop);
    EXPECT_EQ(d->ULongValue(), 2u);
    Ptr<KESL::StorageData> row = d->FirstElement();
    EXPECT_EQ(row->ULongValue(), 6u);
    EXPECT_EQ(row->Next()->ULongValue(), 6u);
    Ptr<KESL::StorageData> count = row->FirstElement()->Next();
    // The count is an unsigned integer in the genome: 2.9 is cut to 2, and the descriptor reads
    // 2.0 back.
    EXPECT_TRUE(KESL::SetFromDouble(*count, 2.9));
    EXPECT_EQ(pop->genomes.front()->QualityCount(), 2u);
    EXPECT_EQ(count->RealValue(), 2.0);
}

TEST(Numeric, VectorArithmeticOverTheShorterLength)
{
    // a is (4, 6, 100) and b is (1, 2), so the 100 takes no part: the difference is (3, 4), the
    // product 4 + 12 = 16 and the distance the root of 9 + 16, 5.
    KESL::Vector a(3, 0.0), b(2, 0.0);
    a.SetAt(0, 4.0);
    a.SetAt(1, 6.0);
    a.SetAt(2, 100.0);
    b.SetAt(0, 1.0);
    b.SetAt(1, 2.0);
    const KESL::Vector d = a.Difference(b);
    ASSERT_EQ(d.Size(), 2u);
    EXPECT_EQ(d.GetAt(0), 3.0);
    EXPECT_EQ(d.GetAt(1), 4.0);
    EXPECT_EQ(a.Dot(b), 16.0);
    EXPECT_EQ(a.Distance(b), 5.0);
    EXPECT_EQ(b.Distance(a), 5.0);
    a.Add(b);
    EXPECT_EQ(a.GetAt(0), 5.0);
    EXPECT_EQ(a.GetAt(2), 100.0);
    // a is (5, 8, 100) by now, so b becomes (6, 10) and keeps its two elements.
    b.Add(a);
    EXPECT_EQ(b.Size(), 2u);
    EXPECT_EQ(b.GetAt(1), 10.0);
    EXPECT_EQ(KESL::Vector().Dot(a), 0.0);
    EXPECT_EQ(KESL::Vector().Distance(a), 0.0);
}

}  // namespace
