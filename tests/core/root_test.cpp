#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/root.h"
#include "core/types.h"

namespace {

int gDestroyed = 0;

struct Node : public virtual Root {
    Ptr<Node> next;
    int value = 0;
    ~Node() override { ++gDestroyed; }
    Root* Clone(CopyMap* map, Root* target) const override
    {
        Node* copy = KESL::CloneSelf(*this, map, target);
        copy->next = KESL::CopyAs<Node>(next, map);
        return copy;
    }
};

struct Other : public virtual Root {
    Root* Clone(CopyMap* map, Root* target) const override { return KESL::CloneSelf(*this, map, target); }
};

class RootTest : public ::testing::Test {
protected:
    void SetUp() override { gDestroyed = 0; }
};

TEST_F(RootTest, TwoPointersThenReleaseEach)
{
    Node* n = new Node;
    auto a = std::make_unique<Ptr<Node>>(n);
    Ptr<Node> b(n);
    EXPECT_EQ(n->RefCount(), 2);
    a.reset();
    EXPECT_EQ(n->RefCount(), 1);
    EXPECT_EQ(gDestroyed, 0);
    b.reset();
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(RootTest, ReleaseAndDecRefOnNeverHeldObject)
{
    Node* n = new Node;
    n->DecRef();
    EXPECT_EQ(n->RefCount(), 0);
    EXPECT_EQ(gDestroyed, 0);
    n->Release();
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(RootTest, AssignmentRules)
{
    Ptr<Node> a(new Node);
    a = a.get();
    a = Ptr<Node>(a);
    EXPECT_EQ(a->RefCount(), 1);

    // The successor is reachable only through the old object.
    a->next = new Node;
    a->next->value = 7;
    a = a->next;
    EXPECT_EQ(gDestroyed, 1);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(a->RefCount(), 1);
}

TEST_F(RootTest, DeepCopySharesThroughOneMap)
{
    Ptr<Node> shared(new Node);
    Ptr<Node> x(new Node), y(new Node);
    x->next = shared;
    y->next = shared;

    CopyMap map;
    Ptr<Node> cx = KESL::CopyAs<Node>(x, &map);
    Ptr<Node> cy = KESL::CopyAs<Node>(y, &map);
    ASSERT_TRUE(cx && cy);
    EXPECT_TRUE(cx->next == cy->next);
    EXPECT_FALSE(cx->next == shared);
    EXPECT_EQ(cx->RefCount(), 1);

    Ptr<Node> nx = KESL::CopyAs<Node>(x);
    Ptr<Node> ny = KESL::CopyAs<Node>(y);
    EXPECT_FALSE(nx->next == ny->next);

    // A mapped source gives the recorded copy, whatever target is passed.
    Ptr<Node> target(new Node);
    Root* again = KESL::CopyObject(x.get(), &map, target.get());
    EXPECT_EQ(again, static_cast<Root*>(cx.get()));
}

TEST_F(RootTest, CloneIntoTargetKeepsItsCount)
{
    Ptr<Node> src(new Node);
    src->value = 5;
    Ptr<Node> target(new Node);
    Ptr<Node> extra(target);
    Root* r = src->Clone(nullptr, target.get());
    EXPECT_EQ(r, static_cast<Root*>(target.get()));
    EXPECT_EQ(target->value, 5);
    EXPECT_EQ(target->RefCount(), 2);
}

TEST_F(RootTest, CopyAsOfWrongClassLeavesNoDanglingEntry)
{
    Ptr<Node> holder(new Node);
    holder->next = new Node;
    CopyMap map;
    // The copy of a Node is not an Other: dropped, with every entry of it
    // and of the member copy that died with it.
    EXPECT_FALSE(KESL::CopyAs<Other>(holder, &map));
    EXPECT_TRUE(map.empty());
    Ptr<Node> ok = KESL::CopyAs<Node>(holder, &map);
    EXPECT_TRUE(ok && ok->next);
}

// Destructors running at once, and the most seen together.
int gActive = 0;
int gMostActive = 0;

struct ActiveGuard {
    ~ActiveGuard() { --gActive; }
};

// The guard is destroyed last, after the links, so a destructor counts as
// running while the objects it lets go die.
struct Link : public virtual Root {
    ActiveGuard guard;
    int label = 0;
    std::vector<int>* died = nullptr;
    Ptr<Link> first, second;
    ~Link() override
    {
        gMostActive = std::max(gMostActive, ++gActive);
        if (died) died->push_back(label);
    }
};

TEST(RootRelease, LongChainOfSoleOwnersDoesNotNest)
{
    std::vector<int> died;
    Ptr<Link> head(new Link);
    Link* tail = head.get();
    for (int i = 1; i <= 100000; ++i) {
        tail->first = new Link;
        tail = tail->first.get();
        tail->died = &died;
    }
    gActive = gMostActive = 0;
    head.reset();
    EXPECT_EQ(gMostActive, 1);
    EXPECT_EQ(gActive, 0);
    EXPECT_EQ(died.size(), 100000u);
}

TEST(RootRelease, ObjectsDieInTheOrderNestedDestructorsTook)
{
    // 1 holds 2 and 5, 2 holds 3 and the shared 6, 5 holds 6 as well.
    // Members go in reverse order, so 1's second (5) before its first (2).
    std::vector<int> died;
    auto make = [&](int label) {
        Ptr<Link> l(new Link);
        l->label = label;
        l->died = &died;
        return l;
    };
    Ptr<Link> root = make(1);
    root->first = make(2);
    root->second = make(5);
    root->first->first = make(3);
    root->first->second = make(6);
    root->second->first = root->first->second;
    root.reset();
    EXPECT_EQ(died, (std::vector<int>{1, 5, 2, 6, 3}));
}

TEST(TypeId, Normalisation)
{
    struct Case {
        const char* demangled;
        const char* id;
    } cases[] = {
        {"KESL::Q6D::tPointNd<int, 3>", "KESL::Q6D::tPointNd<long,3>"},
        {"KESL::StorageDataImplAttr<unsigned int, KESL::Q6D::IdealTester>",
         "KESL::StorageDataImplAttr<unsigned_long,KESL::Q6D::IdealTester>"},
        {"KESL::tVector<KESL::tVector<int> >", "KESL::tVector<KESL::tVector<long>_>"},
        {"KESL::tVector<long double>", "KESL::tVector<long_double>"},
        {"A::int::B", "A::int::B"},
        {"A\tB\nC\rD", "A_B_C_D"},
        {"std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
         "std::basic_string<char,std::char_traits<char>,std::allocator<char>_>"},
    };
    for (const Case& c : cases) EXPECT_EQ(KESL::NormaliseTypeName(c.demangled), c.id) << c.demangled;
}

}  // namespace

// A template of our own name: redefining an engine class here would break the
// one-definition rule, and the linker could keep this class's vtable group in
// place of the engine's.
namespace typeid_probe {
template <class T, int N>
struct tShapeNd : public virtual Root {};
}  // namespace typeid_probe

namespace {

TEST(TypeId, DefaultFromDynamicType)
{
    Ptr<Root> p(new typeid_probe::tShapeNd<KESL::Long, 3>);
    EXPECT_EQ(p->ClassName(), "typeid_probe::tShapeNd<long,3>");
    Ptr<Root> n(new Node);
    EXPECT_EQ(n->ClassName(), "(anonymous_namespace)::Node");
}

TEST(Factory, FirstRegisteredCreatorWins)
{
    const RootFactory::Scoped first(
        [](const std::string& id) { return id == "test::Dup" ? Ptr<Root>(new Node) : Ptr<Root>(); });
    const RootFactory::Scoped second([](const std::string& id) {
        return id == "test::Dup" || id == "test::Second" ? Ptr<Root>(new Other) : Ptr<Root>();
    });
    EXPECT_TRUE(dynamic_cast<Node*>(RootFactory::Create("test::Dup").get()));
    EXPECT_TRUE(dynamic_cast<Other*>(RootFactory::Create("test::Second").get()));
    EXPECT_FALSE(RootFactory::Create("test::Nobody"));
}

// Scopes may end out of registration order; each takes out only its own
// creator, and the list is as it was before them.
TEST(Factory, ScopedCreatorIsGoneAfterItsScope)
{
    const std::size_t before = RootFactory::Count();
    auto outer = std::make_unique<RootFactory::Scoped>(
        [](const std::string& id) { return id == "test::Outer" ? Ptr<Root>(new Node) : Ptr<Root>(); });
    {
        const RootFactory::Scoped inner(
            [](const std::string& id) { return id == "test::Inner" ? Ptr<Root>(new Other) : Ptr<Root>(); });
        EXPECT_EQ(RootFactory::Count(), before + 2);
        EXPECT_TRUE(dynamic_cast<Other*>(RootFactory::Create("test::Inner").get()));
        outer.reset();
        EXPECT_FALSE(RootFactory::Create("test::Outer"));
        EXPECT_TRUE(dynamic_cast<Other*>(RootFactory::Create("test::Inner").get()));
    }
    EXPECT_FALSE(RootFactory::Create("test::Inner"));
    EXPECT_EQ(RootFactory::Count(), before);
}

TEST(Rand, ThreadLocalClassicRange)
{
    KESL::SRand(1);
    int first = KESL::Rand();
    EXPECT_EQ(first, 41);  // the classic generator's first value for seed 1
    for (int i = 0; i < 1000; ++i) {
        int r = KESL::Rand();
        EXPECT_GE(r, 0);
        EXPECT_LE(r, KESL::kRandMax);
    }
}

}  // namespace
