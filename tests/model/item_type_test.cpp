/*
 * Pins down how ItemType stores its values and what it reports for them. The tests write the
 * stored fields directly and read them back through the queries, because the two can differ: a
 * negative press reads as exactly -1, the bottom mask keeps six bits and the kind keeps its low
 * byte. An optional algorithm pointer passed to the queries can switch press limits and direction
 * restrictions off. The later tests carry these values onward through equality, copying from an
 * interface, cloning and the chain of stored fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "model/item_type.h"
#include "placement/box_impl.h"

namespace {

using namespace model_test;

TEST(ItemTypeTest, DefaultState)
{
    ItemType t;
    // An empty algorithm pointer is a valid argument and switches nothing off, so the queries
    // answer from the type's own values.
    const PackAlgPtr none;
    EXPECT_EQ(t.ClassName(), "ItemType");
    EXPECT_EQ(t.GetKind(), 0);
    EXPECT_EQ(t.GetName(), "");
    EXPECT_EQ(t.GetMass(), 0.0);
    EXPECT_EQ(t.GetFill(), 1.0);
    EXPECT_EQ(t.GetOnly4Bottom(none), 0u);
    EXPECT_TRUE(t.GetMassCenter() == (tPointNd<double, 3>()));
    EXPECT_EQ(t.Dim(), 3);
    for (UShort a = 0; a < 3; ++a) {
        EXPECT_EQ(t.GetSize(a), 0u);
        EXPECT_EQ(t.GetDirRestrict(a, none), kDirAny);
    }
    // With sizes of zero each face has zero area, so the per-area query must answer -1 here
    // without dividing.
    for (UShort s = 0; s < 6; ++s) {
        EXPECT_EQ(t.GetPress(s, none), -1.0);
        EXPECT_EQ(t.GetPressPerArea(s, none), -1.0);
    }
    // The stored 255 reads as the six side bits.
    EXPECT_EQ(t.bottom_value, 255);
    EXPECT_EQ(t.GetBottomMask(none), 63);
}

TEST(ItemTypeTest, PressQueries)
{
    struct Case {
        const char* what;
        ULong size[3];
        UShort side;
        // Written straight into press_value[side]; press and perArea are what the two queries must
        // make of it.
        double stored;
        double press, perArea;
    };
    // The first case spreads 96 over 1200 x 800 = 960000, which is 0.0001 per unit of area. Zero
    // stays a real limit, while -7.5 is reported as -1. A face of 1200 x 0 keeps its total of 50
    // but has no per-area value. In the last case the area is 100000 x 100000 = 1e10, above the
    // 32-bit range: a product wrapped to 1410065408 would give about 7.09 instead of 1.
    const Case cases[] = {
        {"real limit", {1200, 800, 1000}, 4, 96.0, 96.0, 96.0 / (1200.0 * 800.0)},
        {"zero is a limit", {1200, 800, 1000}, 0, 0.0, 0.0, 0.0},
        {"minus one", {1200, 800, 1000}, 2, -1.0, -1.0, -1.0},
        {"other negative", {1200, 800, 1000}, 3, -7.5, -1.0, -1.0},
        {"zero-area face", {1200, 0, 1000}, 4, 50.0, 50.0, -1.0},
        {"face across length", {1200, 800, 1000}, 1, 40.0, 40.0, 40.0 / (800.0 * 1000.0)},
        {"sizes beyond 32-bit area", {10, 100000, 100000}, 0, 1e10, 1e10, 1.0},
    };
    const PackAlgPtr none;
    for (const Case& c : cases) {
        ItemType t("t", c.size[0], c.size[1], c.size[2], 1.0);
        t.press_value[c.side] = c.stored;
        EXPECT_EQ(t.GetPress(c.side, none), c.press) << c.what;
        EXPECT_DOUBLE_EQ(t.GetPressPerArea(c.side, none), c.perArea) << c.what;
    }
    ItemType t("t", 1, 1, 1, 1.0);
    // Side numbers run from 0 to 5, so 6 is the first one out of range; the query answers -1 for
    // it, although the cube has a usable area of 1.
    EXPECT_EQ(t.GetPressPerArea(6, none), -1.0);
}

TEST(ItemTypeTest, AlgorithmSwitchesConstraintsOff)
{
    ItemType t("t", 1200, 800, 1000, 10.0);
    // A different value on each side, 100 to 105, exposes an answer taken from the wrong side.
    for (UShort s = 0; s < 6; ++s) t.press_value[s] = 100.0 + s;
    t.bottom_value = 0x30;
    t.dir_restrict_value[0] = 0;
    t.dir_restrict_value[2] = 2;

    // The first argument of Alg governs press limits and the second direction restrictions; false
    // makes the matching query answer as if nothing were set.
    const PackAlgPtr pressOff = Alg(false, true), dirOff = Alg(true, false), allOn = Alg(true, true);
    for (UShort s = 0; s < 6; ++s) {
        EXPECT_EQ(t.GetPress(s, pressOff), -1.0);
        EXPECT_EQ(t.GetPressPerArea(s, pressOff), -1.0);
        EXPECT_EQ(t.GetPress(s, dirOff), 100.0 + s);
        EXPECT_EQ(t.GetPress(s, allOn), 100.0 + s);
    }
    for (UShort a = 0; a < 3; ++a) EXPECT_EQ(t.GetDirRestrict(a, dirOff), kDirAny);
    // Switching press off leaves direction restrictions in force, so the two settings act
    // independently.
    EXPECT_EQ(t.GetDirRestrict(0, pressOff), 0);
    EXPECT_EQ(t.GetDirRestrict(2, allOn), 2);
    // The bottom permissions are not switched.
    EXPECT_EQ(t.GetBottomMask(pressOff), 0x30);
    EXPECT_EQ(t.GetBottomMask(dirOff), 0x30);
}

TEST(ItemTypeTest, KindIsASignedByte)
{
    ItemType t;
    EXPECT_TRUE(t.SetKind(-5));
    // -5 is sign-extended into the 16-bit field. Reading takes the low byte 0xFB, which is 251, or
    // -5 as a signed byte.
    EXPECT_EQ(t.kind_value, 0xFFFB);
    EXPECT_EQ(t.GetKind(), -5);
    t.kind_value = 0x0164;  // only the low byte counts
    EXPECT_EQ(t.GetKind(), 100);
}

TEST(ItemTypeTest, Equality)
{
    // Builds a fresh object on each call, so a change made by one case can't leak into the next.
    auto base = [] {
        Ptr<ItemType> t(new ItemType("a", 1200, 800, 1000, 10.0));
        t->press_value[4] = 96.0;
        t->bottom_value = 0x30;
        t->dir_restrict_value[2] = 2;
        return t;
    };
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(ItemType&);
        bool equal;
    };
    // Equality goes by what the queries report. On side 1 the default -1 and the changed -7 both
    // read as no limit, and 0xF0 reduced to six bits is the base mask 0x30. Sides 4 and 5 have the
    // same area, so moving 96 from one to the other keeps the same set of per-area values; the
    // case still has to fail, which requires a side-by-side comparison.
    const Case cases[] = {
        {"same", [](ItemType&) {}, true},
        {"name and mass", [](ItemType& t) { t.name_value = "other", t.mass_value = 99.0; }, true},
        {"raw press with the same per area", [](ItemType& t) { t.press_value[1] = -7.0; }, true},
        {"bits above side 5", [](ItemType& t) { t.bottom_value = 0xF0; }, true},
        {"kind", [](ItemType& t) { t.SetKind(1); }, false},
        {"size", [](ItemType& t) { t.size_value[1] = 801; }, false},
        {"restriction", [](ItemType& t) { t.dir_restrict_value[0] = 0; }, false},
        {"press per area", [](ItemType& t) { t.press_value[4] = 96.5; }, false},
        {"press moved to another side", [](ItemType& t) { t.press_value[4] = -1.0, t.press_value[5] = 96.0; }, false},
        {"bottom mask", [](ItemType& t) { t.bottom_value = 0x10; }, false},
    };
    const Ptr<ItemType> a = base();
    for (const Case& c : cases) {
        Ptr<ItemType> b = base();
        c.change(*b);
        // Asked in both directions, so a comparison that favours one operand is caught.
        EXPECT_EQ(a->IsEqual(b), c.equal) << c.what;
        EXPECT_EQ(b->IsEqual(a), c.equal) << c.what;
    }
    EXPECT_FALSE(a->IsEqual(nullptr));

    // The assignment goes through ItemType and copies its fields, while the centre given to the
    // derived object stays. The mass centre therefore has to take part in the comparison.
    Ptr<ItemType> off(new OffCentreType(tPointNd<double, 3>(0.0, 0.0, 5.0)));
    *off = *a;
    EXPECT_FALSE(a->IsEqual(off));
}

// An item type view that is not an ItemType: a block-like answerer with its
// own kind and an unlimited press per area on side 0.
class PerAreaView : public virtual IItemType {
public:
    UShort Dim() const override { return 3; }
    Char GetKind() const override { return kBlockKind; }
    bool SetKind(const Char&) override { return false; }
    std::string GetName() const override { return "view"; }
    void SetName(const std::string&) override {}
    ULong GetSize(const UShort& a) const override { return a == 0 ? 10 : a == 1 ? 20 : 30; }
    double GetMass() const override { return 2.5; }
    double GetFill() const override { return 0.5; }
    UShort GetDirRestrict(const UShort& a, const PackAlgPtr&) const override { return a == 2 ? 2 : 3; }
    tPointNd<double, 3> GetMassCenter() const override { return tPointNd<double, 3>(); }
    // GetPress is not overridden, so the view answers it through an inherited version that works
    // from this per-area value.
    double GetPressPerArea(const UShort& s, const PackAlgPtr&) const override { return s == 4 ? 0.5 : -1.0; }
    // Allows sides 4 and 5, whose bits 0x10 and 0x20 make up the mask 0x30 expected of the copy.
    bool IsBottomAllowed(const UShort& s, const PackAlgPtr&) const override { return s >= 4; }
    ULong GetOnly4Bottom(const PackAlgPtr&) const override { return 1; }
};

TEST(ItemTypeTest, CopyFromAnyView)
{
    const PackAlgPtr none;
    PerAreaView view;
    ItemType t(static_cast<const IItemType&>(view));
    EXPECT_EQ(t.GetKind(), kBlockKind);
    EXPECT_EQ(t.kind_value, 100);
    EXPECT_EQ(t.GetName(), "view");
    EXPECT_EQ(t.GetSize(0), 10u);
    EXPECT_EQ(t.GetSize(2), 30u);
    EXPECT_EQ(t.GetMass(), 2.5);
    // GetPress of the view: face area times press per area.
    EXPECT_EQ(t.press_value[4], 0.5 * 10 * 20);
    // The same product applied to an unlimited side: -1 times 600 stores -600. It needs no special
    // case, because a negative stored press reads as -1 in both queries below.
    EXPECT_EQ(t.press_value[0], -(20.0 * 30.0));
    EXPECT_EQ(t.GetPress(0, none), -1.0);
    EXPECT_EQ(t.GetPressPerArea(0, none), -1.0);
    EXPECT_EQ(t.GetPressPerArea(4, none), 0.5);
    EXPECT_EQ(t.bottom_value, 0x30);
    EXPECT_EQ(t.dir_restrict_value[2], 2);
    EXPECT_EQ(t.dir_restrict_value[0], 3);

    // From a stored type: unlimited stays unlimited, other negatives read as -1.
    ItemType src("s", 1, 2, 3, 4.0);
    src.press_value[1] = -7.0;
    // The cast selects the constructor that reads through the interface; without it, overload
    // resolution would take the copy constructor.
    ItemType copy(static_cast<const IItemType&>(src));
    EXPECT_EQ(copy.press_value[0], -1.0);
    EXPECT_EQ(copy.press_value[1], -1.0);
    // The source stores 255 by default, but the copy takes the mask as reported, so the two unused
    // high bits are gone. The objects still compare equal.
    EXPECT_EQ(copy.bottom_value, 63);
    EXPECT_TRUE(copy.IsEqual(Ptr<IItemType>(new ItemType(src))));
}

class NullLogger : public Logger {};

TEST(ItemTypeTest, Clone)
{
    Ptr<ItemType> src(new ItemType("src", 1200, 800, 1000, 12.5));
    src->SetKind(-3);
    src->press_value[5] = 40.0;
    src->bottom_value = 0x0C;
    src->dir_restrict_value[1] = 1;
    Ptr<ILogger> log(new NullLogger);
    src->SetLogger(log);
    // Compares the raw fields rather than the query results, which would hide differences such as
    // -7 against -1. The logger is compared by pointer, since a clone shares it.
    auto same = [&](const ItemType& c) {
        EXPECT_EQ(c.kind_value, src->kind_value);
        EXPECT_EQ(c.name_value, "src");
        for (int a = 0; a < 3; ++a) EXPECT_EQ(c.size_value[a], src->size_value[a]);
        EXPECT_EQ(c.mass_value, 12.5);
        for (int s = 0; s < 6; ++s) EXPECT_EQ(c.press_value[s], src->press_value[s]);
        EXPECT_EQ(c.bottom_value, 0x0C);
        for (int a = 0; a < 3; ++a) EXPECT_EQ(c.dir_restrict_value[a], src->dir_restrict_value[a]);
        EXPECT_EQ(c.GetLogger(), log);
    };

    Root* fresh = src->Clone();
    ASSERT_NE(fresh, nullptr);
    // A new clone comes back with no owner. The count has to be read before the Ptr below takes
    // the first reference and with it the duty to free the object.
    EXPECT_EQ(fresh->RefCount(), 0);
    Ptr<ItemType> held(dynamic_cast<ItemType*>(fresh));
    same(*held);

    // Into an item type held twice: the same object, still held twice.
    Ptr<ItemType> target(new ItemType), second = target;
    CopyMap map;
    EXPECT_EQ(src->Clone(&map, target.get()), target.get());
    // The count covers target and second; cloning in place must neither add a reference nor drop
    // one.
    EXPECT_EQ(target->RefCount(), 2);
    same(*target);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map[src.get()], target.get());
    // A second clone with the same map overwrites the entry.
    Root* again = src->Clone(&map);
    Ptr<Root> keep(again);
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map[src.get()], again);

    // A target of another class is left alone.
    Ptr<tBoxImpl<3>> box(new tBoxImpl<3>);
    box->size_value = {1, 2, 3};
    // No map is needed for a single clone. As the box can't receive an item type, a new object is
    // returned and needs an owner.
    Ptr<Root> other(src->Clone(nullptr, box.get()));
    EXPECT_NE(other.get(), static_cast<Root*>(box.get()));
    EXPECT_NE(dynamic_cast<ItemType*>(other.get()), nullptr);
    EXPECT_EQ(box->size_value[2], 3u);

    // Into itself: unchanged.
    EXPECT_EQ(src->Clone(nullptr, src.get()), src.get());
    same(*src);
}

// Walks the chain of stored fields in order and returns the names; types and counts are filled in
// the same order when the caller asks for them.
std::vector<std::string> Names(const IStorage& o, std::vector<StorageType>* types = nullptr,
                               std::vector<ULong>* counts = nullptr)
{
    std::vector<std::string> names;
    for (Ptr<const StorageData> d = o.GetStorageDataConst(); d; d = d->NextConst()) {
        names.push_back(d->Name());
        if (types) types->push_back(d->Type());
        // Just blocks carry an element count. The others push 0, so that the vectors stay aligned
        // by index.
        if (counts) counts->push_back(d->Type() == stBlock ? d->ULongValue() : 0);
    }
    return names;
}

TEST(ItemTypeTest, StoredFields)
{
    Ptr<ItemType> t(new ItemType("box", 1200, 800, 1000, 12.5));
    t->press_value[3] = 55.0;
    t->bottom_value = 0x11;
    t->dir_restrict_value[0] = 0;
    std::vector<StorageType> types;
    std::vector<ULong> counts;
    const std::vector<std::string> expected{"kind_value", "name_value",   "size_value",        "mass_value",
                                            "press_value", "bottom_value", "dir_restrict_value"};
    EXPECT_EQ(Names(*t, &types, &counts), expected);
    EXPECT_EQ(types, (std::vector<StorageType>{stUShort, stString, stBlock, stReal, stBlock, stUShort, stBlock}));
    EXPECT_EQ(counts, (std::vector<ULong>{0, 0, 3, 0, 6, 0, 3}));

    // Every value written through one chain reads back through another.
    auto copyValue = [](const StorageData& from, StorageData& to) {
        // Strings and unsigned shorts have their own accessors; the remaining values travel as
        // double.
        if (from.Type() == stString) return to.SetString(from.StringValue());
        if (from.Type() == stUShort) return to.SetUShort(from.UShortValue());
        double v = 0;
        return GetAsDouble(from, v) && SetFromDouble(to, v);
    };
    Ptr<ItemType> back(new ItemType);
    Ptr<const StorageData> r = t->GetStorageDataConst();
    // The writing chain drives the loop and the reading chain advances in step. The assertion in
    // the body stops the test before a shorter reading chain would be dereferenced.
    for (Ptr<StorageData> w = back->GetStorageData(); w; w = w->Next(), r = r->NextConst()) {
        ASSERT_TRUE(r);
        if (w->Type() != stBlock) {
            EXPECT_TRUE(copyValue(*r, *w)) << w->Name();
            continue;
        }
        // The element count of a block is fixed: for the sizes, writing 3 is accepted and 4 is
        // refused.
        EXPECT_TRUE(w->SetULongValue(r->ULongValue()));
        EXPECT_FALSE(w->SetULongValue(r->ULongValue() + 1));
        Ptr<const StorageData> re = r->FirstElementConst();
        for (Ptr<StorageData> we = w->FirstElement(); we; we = we->Next(), re = re->NextConst()) {
            ASSERT_TRUE(re);
            EXPECT_TRUE(copyValue(*re, *we)) << w->Name();
        }
    }
    EXPECT_EQ(back->name_value, "box");
    EXPECT_EQ(back->size_value[1], 800u);
    EXPECT_EQ(back->mass_value, 12.5);
    EXPECT_EQ(back->press_value[3], 55.0);
    EXPECT_EQ(back->press_value[0], -1.0);
    EXPECT_EQ(back->bottom_value, 0x11);
    EXPECT_EQ(back->dir_restrict_value[0], 0);
    // Once the walks are over, t is again the sole owner, so the field chains leave no reference
    // behind.
    EXPECT_EQ(t->RefCount(), 1);
}

}  // namespace
