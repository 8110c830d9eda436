/*
 * Exercises the descriptors that the KESL_STORAGE macros give a class: a chain of StorageData, one
 * per stored member, reached as a whole through GetStorageData or by name through GetField. A
 * descriptor reads and writes the member of the live object, so the tests change values through it
 * and then look at the object, or the other way round. FirstElement opens arrays and lists, and
 * Next steps along both levels. Later tests count references to show when descriptors keep their
 * object alive, and the last ones cover conversion through double and the type codes.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "core/fields.h"
#include "support/recording_logger.h"

namespace {

struct Point : public virtual KESL::IStorage {
    KESL::Long x = 0;
    KESL_STORAGE_BEGIN(Point, KESL::IStorage)
    KESL_FIELD(x)
    KESL_STORAGE_END()
};

// Stores nothing, so its chain is empty. It also serves as an object that is not a Point when
// references are set.
struct Other : public virtual KESL::IStorage {};

struct BaseFrame : public virtual KESL::IStorage {
    KESL::Long width = 100;
    std::string label = "base";
    KESL_STORAGE_BEGIN(BaseFrame, KESL::IStorage)
    KESL_FIELD(width)
    KESL_FIELD(label)
    KESL_STORAGE_END()
};

// Own fields first, then the base's; "label" is stored by both.
struct Frame : public virtual BaseFrame {
    KESL::Long count = 7;
    std::string label = "own";
    KESL::ULong sizes[3] = {1, 2, 3};
    std::list<Ptr<Point>> points;
    Ptr<Point> origin;
    std::list<std::string> notes;
    KESL_STORAGE_BEGIN(Frame, BaseFrame)
    KESL_FIELD(count)
    KESL_FIELD(label)
    KESL_FIELD_ARRAY(sizes)
    KESL_FIELD_LIST(points)
    KESL_FIELD_REF(origin)
    KESL_FIELD_LIST(notes)
    KESL_STORAGE_END()
};

// No fields of its own: the chain is its base's.
struct Bare : public virtual Frame {
    KESL_STORAGE_BEGIN(Bare, Frame)
    KESL_STORAGE_END()
};

// Stores a member of its virtual base, and a value behind a getter and setter.
struct Shadow : public virtual BaseFrame {
    KESL::ULong Limit() const { return limit; }
    bool SetLimit(const KESL::ULong& v)
    {
        // A refused value leaves limit unchanged, and the field passes this false on to whoever
        // set it.
        if (v > 10) return false;
        limit = v;
        return true;
    }
    KESL::ULong limit = 1;
    // IStorage is named as the base here although the class derives from BaseFrame, so the base's
    // own fields are not appended: the chain is width and limit_value, without label.
    KESL_STORAGE_BEGIN(Shadow, KESL::IStorage)
    KESL_FIELD(width)
    KESL_FIELD_FUNC(limit_value, KESL::ULong, Limit, SetLimit)
    KESL_STORAGE_END()
};

struct Numbers : public virtual KESL::IStorage {
    bool b = false;
    KESL::Byte by = 0;
    KESL::Short sh = 0;
    KESL::UShort us = 0;
    KESL::Long l = 0;
    KESL::ULong ul = 0;
    double r = 0;
    long double lr = 0;
    std::string s;
    KESL::DateTime t;
    KESL_STORAGE_BEGIN(Numbers, KESL::IStorage)
    KESL_FIELD(b)
    KESL_FIELD(by)
    KESL_FIELD(sh)
    KESL_FIELD(us)
    KESL_FIELD(l)
    KESL_FIELD(ul)
    KESL_FIELD(r)
    KESL_FIELD(lr)
    KESL_FIELD(s)
    KESL_FIELD(t)
    KESL_STORAGE_END()
};

using Rec = RecordingLogger;

// Collects the names in chain order from the read-only side; an object without fields gives an
// empty list, as d is null from the start.
std::vector<std::string> Names(KESL::IStorage& o)
{
    std::vector<std::string> names;
    for (Ptr<const KESL::StorageData> d = o.GetStorageDataConst(); d; d = d->NextConst()) names.push_back(d->Name());
    return names;
}

TEST(Fields, ChainOrderOwnThenBase)
{
    Ptr<Frame> f(new Frame);
    const std::vector<std::string> expected{"count", "label", "sizes", "points", "origin", "notes", "width", "label"};
    EXPECT_EQ(Names(*f), expected);
    Ptr<Bare> bare(new Bare);
    EXPECT_EQ(Names(*bare), expected);
    Ptr<Other> none(new Other);
    EXPECT_TRUE(Names(*none).empty());
    EXPECT_FALSE(none->GetField("x"));

    // Writable and read-only chains agree.
    std::vector<std::pair<std::string, int>> w, r;
    // Both walks record name and type, so a field missing or out of order on one side shows up.
    // Index 2 is sizes and index 4 is origin.
    for (Ptr<KESL::StorageData> d = f->GetStorageData(); d; d = d->Next()) w.emplace_back(d->Name(), d->Type());
    for (Ptr<const KESL::StorageData> d = f->GetStorageDataConst(); d; d = d->NextConst())
        r.emplace_back(d->Name(), d->Type());
    EXPECT_EQ(w, r);
    EXPECT_EQ(w[2].second, KESL::stBlock);
    EXPECT_EQ(w[4].second, KESL::stRootRef);

    Ptr<Shadow> sh(new Shadow);
    EXPECT_EQ(Names(*sh), (std::vector<std::string>{"width", "limit_value"}));
    EXPECT_TRUE(sh->GetField("width")->SetLongValue(5));
    EXPECT_EQ(sh->width, 5);
    Ptr<KESL::StorageData> lim = sh->GetField("limit_value");
    EXPECT_TRUE(lim->SetULongValue(4));
    EXPECT_FALSE(lim->SetULongValue(11));  // the setter's answer
    EXPECT_EQ(lim->ULongValue(), 4u);
}

TEST(Fields, GetFieldFindsOwnMemberFirst)
{
    Ptr<Frame> f(new Frame);
    // Both labels are in the chain, and the search stops at the first, which is Frame's because
    // own fields come first. The base's label keeps its value.
    Ptr<KESL::StorageData> d = f->GetField("label");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->StringValue(), "own");
    EXPECT_TRUE(d->SetStringValue("changed"));
    EXPECT_EQ(f->Frame::label, "changed");
    EXPECT_EQ(f->BaseFrame::label, "base");
    EXPECT_EQ(f->GetFieldConst("width")->LongValue(), 100);
    EXPECT_FALSE(f->GetField("Width"));  // case matters
}

TEST(Fields, WrongTypeIsRefusedWithKeyedMessage)
{
    Ptr<Frame> f(new Frame);
    Ptr<Rec> rec(new Rec);
    Ptr<KESL::StorageData> d = f->GetField("count");
    d->SetLogger(rec);
    double out = 1.25;
    EXPECT_FALSE(d->GetReal(out));
    EXPECT_EQ(out, 1.25);
    EXPECT_FALSE(d->SetString("x"));
    EXPECT_EQ(f->count, 7);
    ASSERT_EQ(rec->errors.size(), 2u);
    EXPECT_EQ(rec->errors[0], "StorageData_R: Incorrect type (\"Real\") of StorageData \"count\" for read.");
    EXPECT_EQ(rec->errors[1], "StorageData_W: Incorrect type (\"String\") of StorageData \"count\" for write.");

    // A container's count is its value form only.
    Ptr<KESL::StorageData> arr = f->GetField("sizes");
    arr->SetLogger(rec);
    KESL::ULong n = 0;
    // GetULong asks for a field of exactly that type and sizes is a stBlock, so it fails and logs;
    // ULongValue answers with the element count, 3.
    EXPECT_FALSE(arr->GetULong(n));
    EXPECT_EQ(arr->ULongValue(), 3u);
    EXPECT_EQ(rec->errors.back(), "StorageData_R: Incorrect type (\"ULong\") of StorageData \"sizes\" for read.");
}

TEST(Fields, ArraysListsAndReferences)
{
    Ptr<Frame> f(new Frame);
    Ptr<KESL::StorageData> arr = f->GetField("sizes");
    // The array has a fixed length, so setting the count succeeds only with the length it has, 3;
    // both a smaller and a larger count are refused.
    EXPECT_TRUE(arr->SetULongValue(3));
    EXPECT_FALSE(arr->SetULongValue(2));
    EXPECT_FALSE(arr->SetULongValue(4));
    std::vector<KESL::ULong> seen;
    for (Ptr<KESL::StorageData> e = arr->FirstElement(); e; e = e->Next()) {
        EXPECT_EQ(e->Type(), KESL::stULong);
        EXPECT_EQ(e->Name(), "");
        seen.push_back(e->ULongValue());
    }
    EXPECT_EQ(seen, (std::vector<KESL::ULong>{1, 2, 3}));

    // Lists: resized to 2 hold two empty references; a foreign object empties
    // an element, and the walk sets objects in order.
    Ptr<KESL::StorageData> list = f->GetField("points");
    EXPECT_EQ(list->ULongValue(), 0u);
    EXPECT_FALSE(list->FirstElement());
    EXPECT_TRUE(list->SetULongValue(2));
    ASSERT_EQ(f->points.size(), 2u);
    EXPECT_FALSE(f->points.front());
    Ptr<Point> p(new Point);
    Ptr<KESL::StorageData> e0 = list->FirstElement();
    EXPECT_EQ(e0->Type(), KESL::stRootRef);
    EXPECT_TRUE(e0->SetRootRefValue(Ptr<Root>(new Other)));
    EXPECT_FALSE(f->points.front());
    EXPECT_TRUE(e0->SetRootRefValue(Ptr<Root>(p.get())));
    EXPECT_TRUE(e0->Next()->SetRootRefValue(Ptr<Root>(p.get())));
    EXPECT_FALSE(e0->Next()->Next());
    EXPECT_TRUE(f->points.front() == p && f->points.back() == p);
    // Three holders: p and the two list entries. The Ptr<Root> arguments above were temporaries
    // and have let go.
    EXPECT_EQ(p->RefCount(), 3);

    // A reference field refuses an object of the wrong class.
    Ptr<KESL::StorageData> ref = f->GetField("origin");
    EXPECT_TRUE(ref->SetRootRefValue(Ptr<Root>(p.get())));
    EXPECT_FALSE(ref->SetRootRefValue(Ptr<Root>(new Other)));
    EXPECT_TRUE(f->origin == p);
    // Null is not a wrong class: it is accepted and clears the reference.
    EXPECT_TRUE(ref->SetRootRefValue(Ptr<Root>()));
    EXPECT_FALSE(f->origin);
    EXPECT_FALSE(ref->RootRefValue());

    // Lists of texts answer String; the RootRef setter refuses.
    f->notes = {"a", "b"};
    Ptr<KESL::StorageData> note = f->GetField("notes")->FirstElement();
    EXPECT_EQ(note->Type(), KESL::stString);
    EXPECT_EQ(note->Next()->StringValue(), "b");
    EXPECT_FALSE(note->SetRootRef(Ptr<Root>(p.get())));
    EXPECT_TRUE(note->SetStringValue("z"));
    EXPECT_EQ(f->notes.front(), "z");
}

TEST(Fields, ElementCloneAndNextLeaveSourceAlone)
{
    Ptr<Frame> f(new Frame);
    Ptr<KESL::StorageData> first = f->GetField("sizes")->FirstElement();
    // Next returns a new descriptor for the following element and leaves first where it is, so a
    // and b are two objects that both stand at the value 2.
    Ptr<KESL::StorageData> a = first->Next(), b = first->Next();
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a->ULongValue(), 2u);
    EXPECT_EQ(first->ULongValue(), 1u);
    CopyMap map;
    // With no target, Clone makes a new object and enters it in the map under the source. The raw
    // pointer goes into a Ptr, which then owns the copy.
    Ptr<Root> copy(first->Clone(&map, nullptr));
    EXPECT_EQ(map[first.get()], copy.get());
    auto* c = dynamic_cast<KESL::StorageData*>(copy.get());
    ASSERT_TRUE(c);
    // The copy starts at the source's position: from 1, two steps reach 3.
    EXPECT_EQ(c->Next()->Next()->ULongValue(), 3u);
    EXPECT_EQ(first->ULongValue(), 1u);
}

TEST(Fields, WalkLeavesReferenceCountsAsTheyWere)
{
    Ptr<Frame> f(new Frame);
    Ptr<Point> p(new Point);
    f->points = {p, p};
    f->origin = p;
    // f has one holder, and p has four: the local pointer, two entries of points and origin.
    int before = f->RefCount(), pBefore = p->RefCount();
    {
        int walked = 0;
        for (Ptr<KESL::StorageData> d = f->GetStorageData(); d; d = d->Next()) {
            EXPECT_NE(d->Name(), "");  // the head is never handed out
            ++walked;
            for (Ptr<KESL::StorageData> e = d->FirstElement(); e; e = e->Next()) e->RootRefValue();
            d->RootRefValue();
        }
        // Six fields of Frame and two of BaseFrame. The counts are compared after the block, when
        // the last descriptors are gone.
        EXPECT_EQ(walked, 8);
    }
    EXPECT_EQ(f->RefCount(), before);
    EXPECT_EQ(p->RefCount(), pBefore);
}

// Counts its own destruction, to see when the last holder lets it go.
struct Watched : public virtual Frame {
    // gone_ points to a counter owned by the test, which must outlive the object because the
    // destructor writes to it.
    explicit Watched(int* gone) : gone_(gone) {}
    ~Watched() override { ++*gone_; }
    int* gone_;
};

// An object that nothing holds (count 0: on the stack, or fresh and not yet
// given to a Ptr) is only borrowed: no look at its fields destroys it.
TEST(FieldsOwnership, UnheldObjectSurvivesLooksAtItsFields)
{
    int gone = 0;
    auto* fresh = new Watched(&gone);
    EXPECT_EQ(fresh->GetFieldConst("count")->LongValue(), 7);
    EXPECT_EQ(fresh->GetField("width")->LongValue(), 100);
    EXPECT_EQ(Names(*fresh).size(), 8u);
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(fresh->RefCount(), 0);
    fresh->count = 8;  // freed memory if a look had destroyed it
    {
        // The first Ptr takes the object over, and its end deletes it, which raises gone to 1.
        Ptr<Watched> held(fresh);
        EXPECT_EQ(held->GetFieldConst("count")->LongValue(), 8);
        EXPECT_EQ(held->RefCount(), 1);
    }
    EXPECT_EQ(gone, 1);

    // Every kind of descriptor, elements included, over a stack object.
    Watched local(&gone);
    local.notes = {"n"};
    Ptr<Point> p(new Point);
    local.points = {p};
    int elements = 0;
    for (Ptr<KESL::StorageData> d = local.GetStorageData(); d; d = d->Next())
        for (Ptr<KESL::StorageData> e = d->FirstElement(); e; e = e->Next()) {
            Ptr<Root> copy(e->Clone(nullptr, nullptr));
            ++elements;
        }
    // Three sizes, one point and one note; the fields that are no container offer no first
    // element.
    EXPECT_EQ(elements, 5);
    EXPECT_TRUE(local.GetField("origin")->SetRootRefValue(Ptr<Root>(p.get())));
    EXPECT_EQ(local.RefCount(), 0);
    // local is still alive here. Its destructor raises gone once more when the test returns, which
    // works because gone was declared earlier and is destroyed later.
    EXPECT_EQ(gone, 1);
}

// A held object whose last other holder lets go during a walk of its fields
// lives on until the walk ends, and dies with the last descriptor.
TEST(FieldsOwnership, HeldObjectOutlivesItsLastHolderUntilTheWalkEnds)
{
    int gone = 0;
    Ptr<Watched> held(new Watched(&gone));
    Ptr<KESL::StorageData> d = held->GetStorageData();
    Ptr<KESL::StorageData> element = held->GetField("sizes")->FirstElement();
    // Drops the last holder outside the descriptors; d and element now keep the object alive.
    held = nullptr;
    EXPECT_EQ(gone, 0);
    std::vector<std::string> names;
    for (; d; d = d->Next()) names.push_back(d->Name());
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(gone, 0);  // the element still looks at it
    EXPECT_EQ(element->Next()->ULongValue(), 2u);
    element = nullptr;
    EXPECT_EQ(gone, 1);
}

TEST(Fields, NumericAccessByDouble)
{
    Ptr<Numbers> n(new Numbers);
    auto field = [&](const char* name) { return n->GetField(name); };
    // Stored through a double and read back: 2.9 loses its fraction, -1 wraps to 4294967295 in the
    // unsigned field, 0.5 counts as true and reads as 1, and 300 in one byte leaves 300 - 256 =
    // 44.
    struct Case {
        const char* field;
        double in;
        double out;
    } cases[] = {
        {"l", 2.9, 2.0},  {"l", -2.9, -2.0}, {"ul", -1.0, 4294967295.0}, {"b", 0.5, 1.0},
        {"by", 300.0, 44.0}, {"sh", -3.5, -3.0}, {"r", 0.125, 0.125}, {"lr", 1e300, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_TRUE(KESL::SetFromDouble(*field(c.field), c.in));
        double out = 0;
        EXPECT_TRUE(KESL::GetAsDouble(*field(c.field), out));
        EXPECT_EQ(out, c.out);
    }
    EXPECT_EQ(n->ul, 4294967295u);
    // These types take no part in access by double: both directions return false, out keeps its 9
    // and us stays 0.
    for (const char* refused : {"us", "s", "t"}) {
        SCOPED_TRACE(refused);
        double out = 9;
        EXPECT_FALSE(KESL::GetAsDouble(*field(refused), out));
        EXPECT_EQ(out, 9);
        EXPECT_FALSE(KESL::SetFromDouble(*field(refused), 1.0));
    }
    EXPECT_EQ(n->us, 0);
    EXPECT_EQ(field("t")->Type(), KESL::stDateTime);
    EXPECT_TRUE(field("t")->SetDateTimeValue(KESL::DateTime(5)));
    EXPECT_EQ(n->t, 5u);
}

TEST(StorageTypes, NamesAndCodes)
{
    EXPECT_EQ(KESL::StorageTypeName(0), "Unknown");
    EXPECT_EQ(KESL::StorageTypeName(15), "Unknown");
    EXPECT_EQ(KESL::StorageTypeName(255), "Unknown");
    EXPECT_EQ(KESL::StorageTypeName(13), "Block");
    EXPECT_EQ(KESL::StorageTypeName(14), "Blob");
    // A type without a storage code, such as Int or Char, gives 0, the code whose name is
    // "Unknown".
    EXPECT_EQ(KESL::StorageTypeOf<KESL::Int>(), 0);
    EXPECT_EQ(KESL::StorageTypeOf<KESL::Long>(), 6);
    EXPECT_EQ(KESL::StorageTypeOf<KESL::DateTime>(), 12);
    EXPECT_EQ(KESL::StorageTypeOf<KESL::Char>(), 0);
    EXPECT_FALSE(Ptr<Point>(new Point)->GetStorageData()->CreateObject("no such type"));
}

}  // namespace
