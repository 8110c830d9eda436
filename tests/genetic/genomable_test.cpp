#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fields.h"
#include "genetic/genomable.h"
#include "support/genes.h"

namespace {

using KESL::GEN::Genom;
using KESL::GEN::GenomPtr;
using KESL::GEN::IGenomable;
using KESL::ULong;

using testsupport::Genes;
using testsupport::Values;

// Three named genes with bounds by index; counts how often it is applied.
class Triple : public virtual IGenomable, public virtual KESL::IStorage {
public:
    double v[3] = {1.0, 2.0, 3.0};
    int applied = 0;
    bool accept = true;

    ULong GenomSize() const override { return 3; }
    GenomPtr GetGenom() const override { return Genes({v[0], v[1], v[2]}); }
    bool SetGenom(const GenomPtr& g) override
    {
        ++applied;
        if (!g || g->Size() < 3) return false;
        for (ULong i = 0; i < 3; ++i) v[i] = g->GetAt(i);
        return accept;
    }
    double GeneMin(const ULong& i) const override { return -10.0 * (i + 1); }
    double GeneMax(const ULong& i) const override { return 10.0 * (i + 1); }
    double GeneStep(const ULong& i) const override { return 0.5 * (i + 1); }
    std::string GeneName(const ULong& i) const override { return i < 3 ? "t" + std::to_string(i) : "-"; }
};

// A plain numeric field, then a member, then a member field that may be empty.
class Owner : public KESL::GEN::GenomableList {
public:
    KESL::Long count = 7;
    Ptr<Root> first;
    Ptr<Root> second;

    Owner()
    {
        AddGenomable("count", false);
        AddGenomable("first", true);
        AddGenomable("second", true);
        AddGenomable("missing", true);
    }

    KESL_STORAGE_BEGIN(Owner, KESL::IStorage)
    KESL_FIELD(count)
    KESL_FIELD_REF(first)
    KESL_FIELD_REF(second)
    KESL_STORAGE_END()
};

// Its genome lives in another object's fields: the member lookup looks
// there, while its own chain holds a text and a field of no numeric form.
class Facade : public KESL::GEN::GenomableList {
public:
    Ptr<Owner> core;
    std::string label = "x";

    Facade() : core(new Owner)
    {
        AddGenomable("count", false);
        AddGenomable("second", true);
        AddGenomable("label", false);
    }
    Ptr<KESL::StorageData> GetMemberField(const std::string& name) override
    {
        return name == "label" ? GetField(name) : core->GetField(name);
    }
    Ptr<const KESL::StorageData> GetMemberFieldConst(const std::string& name) const override
    {
        return name == "label" ? GetFieldConst(name) : core->GetFieldConst(name);
    }

    KESL_STORAGE_BEGIN(Facade, KESL::IStorage)
    KESL_FIELD(label)
    KESL_STORAGE_END()
};

TEST(GenomableList, MembersAndPlainFieldsThroughTheMemberLookup)
{
    const Ptr<Facade> f(new Facade);
    const Ptr<Triple> t(new Triple);
    f->core->second = t.get();
    EXPECT_EQ(f->GetMember("second").get(), static_cast<IGenomable*>(t.get()));
    EXPECT_FALSE(f->GetMember("count"));
    EXPECT_FALSE(f->GetMember("label"));
    // The object's own fields are not those of the lookup.
    EXPECT_FALSE(f->GetField("count"));
    EXPECT_FALSE(f->GetFieldConst("second"));

    EXPECT_EQ(f->GenomSize(), 5u);
    EXPECT_EQ(Values(f->GetGenom()), (std::vector<double>{7, 1, 2, 3, 0}));
    EXPECT_EQ(f->GeneName(2), "t1");
    EXPECT_EQ(f->GeneName(4), "-");
    // The text field takes no value; the others are set all the same.
    EXPECT_FALSE(f->SetGenom(Genes({4, 5, 6, 7, 8})));
    EXPECT_EQ(f->core->count, 4);
    EXPECT_EQ(t->v[2], 7.0);
    EXPECT_EQ(f->label, "x");
}

TEST(Genom, CloneCarriesGenesAndQualityIntoATargetOfItsOwn)
{
    const GenomPtr g = Genes({10, -2, 100});
    g->AddQuality(0.5);
    g->AddQuality(1.0);
    const GenomPtr target = Genes({1});
    CopyMap map;
    Root* copy = g->Clone(&map, target.get());
    EXPECT_EQ(copy, static_cast<Root*>(target.get()));
    EXPECT_EQ(map[g.get()], copy);
    EXPECT_EQ(Values(target), (std::vector<double>{10, -2, 100}));
    EXPECT_DOUBLE_EQ(target->Quality(), 0.75);
    EXPECT_EQ(target->QualityCount(), 2u);

    const Ptr<Root> fresh(g->Clone());
    const auto* made = dynamic_cast<Genom*>(fresh.get());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ClassName(), "Genom");
    EXPECT_EQ(made->QualityCount(), 2u);
    g->SetAt(0, 5);
    EXPECT_EQ(made->GetAt(0), 10);

    // The genes are the vector's block; quality is not stored.
    Ptr<KESL::StorageData> f = g->GetStorageData();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Name(), "data");
    EXPECT_EQ(f->ULongValue(), 3u);
    EXPECT_FALSE(f->Next());
}

TEST(GenomableList, GenesOfPlainEntriesAndMembersInOrder)
{
    const Ptr<Owner> o(new Owner);
    const Ptr<Triple> t(new Triple);
    o->second = t.get();
    EXPECT_EQ(o->GenomSize(), 4u);
    EXPECT_EQ(Values(o->GetGenom()), (std::vector<double>{7, 1, 2, 3}));
    EXPECT_EQ(o->GeneName(0), "-");
    EXPECT_EQ(o->GeneStep(0), 0.0);
    EXPECT_EQ(o->GeneName(2), "t1");
    EXPECT_EQ(o->GeneMin(2), -20.0);
    EXPECT_EQ(o->GeneMax(3), 30.0);
    EXPECT_EQ(o->GeneStep(3), 1.5);
    EXPECT_EQ(o->GeneName(4), "-");
    EXPECT_EQ(o->GeneMin(4), 0.0);
    EXPECT_EQ(o->GeneInfo(1), "");

    // A plain gene is truncated into its integer field.
    EXPECT_TRUE(o->SetGenom(Genes({-3.9, 4, 5, 6})));
    EXPECT_EQ(o->count, -3);
    EXPECT_EQ(t->v[2], 6.0);

    // Each call looks the members up again: a member set later moves the
    // genes after it; a field holding no genomable object adds none.
    const Ptr<Triple> u(new Triple);
    o->first = u.get();
    EXPECT_EQ(o->GenomSize(), 7u);
    EXPECT_EQ(o->GeneName(4), "t0");
    o->first = Ptr<Root>(new Genom);
    EXPECT_EQ(o->GenomSize(), 4u);

    // Every entry is applied even after one refused; the answer says so.
    o->first = u.get();
    u->accept = false;
    EXPECT_FALSE(o->SetGenom(Genes({1, 9, 9, 9, 8, 8, 8})));
    EXPECT_EQ(t->v[0], 8.0);
    // A short genome applies nothing.
    const int before = t->applied;
    EXPECT_FALSE(o->SetGenom(Genes({1, 2})));
    EXPECT_FALSE(o->SetGenom(GenomPtr()));
    EXPECT_EQ(t->applied, before);
}

TEST(GenomText, WritesAndReadsByPositionThenByName)
{
    const Ptr<Owner> o(new Owner);
    const Ptr<Triple> t(new Triple);
    o->first = t.get();
    t->v[0] = 1.23456789;
    t->v[1] = -2500000;
    t->v[2] = 0.000012345678;
    const std::string text = o->WriteGenom();
    EXPECT_EQ(text, "GENOM\t4\n-\t7\nt0\t1.23457\nt1\t-2.5e+06\nt2\t1.23457e-05\n");

    t->v[0] = t->v[1] = t->v[2] = 0;
    o->count = 0;
    EXPECT_TRUE(o->ReadGenom(text));
    EXPECT_EQ(o->count, 7);
    EXPECT_DOUBLE_EQ(t->v[0], 1.23457);
    EXPECT_DOUBLE_EQ(t->v[1], -2500000);
    EXPECT_DOUBLE_EQ(t->v[2], 1.23457e-05);

    // Reordered, with a gene that no longer exists and more entries than genes.
    EXPECT_TRUE(o->ReadGenom("  GENOM 5 t2 30 gone 1 t0 10 - 70 t2 33"));
    EXPECT_EQ(t->v[0], 10.0);
    EXPECT_EQ(t->v[1], -2500000.0);
    EXPECT_EQ(t->v[2], 33.0);
    EXPECT_EQ(o->count, 7);

    // The answer is that of applying the genome.
    t->accept = false;
    EXPECT_FALSE(o->ReadGenom("GENOM 1 t1 5"));
    EXPECT_EQ(t->v[1], 5.0);
}

TEST(GenomText, RefusedTextsApplyNothing)
{
    const Ptr<Triple> t(new Triple);
    const struct {
        const char* text;
    } cases[] = {
        {"genom\t1\nt0\t5\n"},        // keyword in lower case
        {"GENOM\t0\n"},               // no entries
        {"GENOM\t5\nt0\t5\nt1\t6\nt2\t7"},  // fewer entries than announced
        {"GENOM\t4294967295\nt0\t5\n"},  // a count far past its lines
        {"GENOM\t2\nt0\t5\nt1\t"},     // ends inside an entry
        {"GENOM\t1\nt0\tfive\n"},      // a value that is no number
        {"GENOM\t1\nt0\tnan\n"},
        {"GENOM\t-1\nt0\t5\n"},        // a count that is no unsigned number
        {"GENOM"},
        {""},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(t->ReadGenom(c.text)) << c.text;
        EXPECT_EQ(t->applied, 0) << c.text;
    }
    EXPECT_EQ(t->v[0], 1.0);
    EXPECT_EQ(t->FindGene("-"), 3u);
    EXPECT_EQ(t->FindGene(""), 3u);
    EXPECT_EQ(t->FindGene("t2"), 2u);
}

}  // namespace
