/*
 * Exercises TaskSimple: its defaults, the vehicle, item and item-type lists it holds, conversion
 * between typed and plain items, cloning, and storing to text and reading back. The tests fill or
 * detach the three lists and then compare values or pointer identity, because whether a list is
 * the same object or a copy is part of what is checked. Creation time, confirmation time and key
 * depend on the clock, so tests that look at them put a FakeClock in place before the task is
 * constructed. FullTask supplies the filled source that the clone and storage tests share.
 */
#include "job/task.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/method.h"
#include "model/item_elem.h"
#include "model/item_impl.h"
#include "model/veh_info.h"
#include "placement/block_uni.h"
#include "support/model_xml.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;

// Start value of the fake clock, large enough that kNow - 500 in FullTask does not wrap in the
// unsigned type.
constexpr ULong kNow = 1000000;

// Makes an item that carries its own sides, in contrast to Item3dElem, which refers to an
// ItemType. Only name and quantity vary between the items of a test.
Ptr<IItem> Plain(const std::string& name, ULong quantity)
{
    return Ptr<IItem>(new Item3dImpl(name, 400, 300, 200, quantity, 0x112233, 2.5));
}

Ptr<IVehicle> Van(const std::string& name, ULong quantity)
{
    Ptr<IVehicle> v(new VehContainer);
    v->SetName(name);
    v->SetSize(0, 6000);
    v->SetQuantity(quantity);
    return v;
}

// Appends to what the list already holds. P is deduced from the braces, so the entries must share
// one static type; that is why a block or a null is wrapped as Ptr<IItem> by the callers.
template <class L, class P>
L& Fill(L& list, std::initializer_list<P> entries)
{
    for (const P& e : entries) list.push_back(e);
    return list;
}

// Assigns through the field interface, by stored name, instead of the typed setter, and passes on
// whether the field took the object. The name must be one the task has, as the field is used
// directly.
bool SetField(TaskSimple& task, const char* name, const Ptr<Root>& value)
{
    return task.GetField(name)->SetRootRef(value);
}

TEST(TaskTest, NewTaskStartsEmptyWithAClockSeededKey)
{
    // Must stand before the task is made: the constructor reads the creation time and the key's
    // seed from it.
    const FakeClock clock(kNow);
    const Ptr<TaskSimple> task(new TaskSimple);
    EXPECT_EQ(task->GetName(), "");
    EXPECT_EQ(task->GetDescr(), "");
    EXPECT_EQ(task->GetStatus(), 1u);
    EXPECT_EQ(task->GetPrio(), 0u);
    EXPECT_EQ(task->GetCreateTime(), kNow);
    EXPECT_EQ(task->GetConfirmTime(), 0u);
    EXPECT_EQ(task->GetExtraText(), "");
    EXPECT_EQ(task->GetExtraA(), 0);
    EXPECT_EQ(task->GetExtraShort(), 0u);
    // Asserted, not expected, because the next line dereferences all three.
    ASSERT_TRUE(task->GetVehicles() && task->GetItemTypes() && task->GetItems());
    EXPECT_TRUE(task->GetVehicles()->empty() && task->GetItemTypes()->empty() && task->GetItems()->empty());
    EXPECT_TRUE(std::regex_match(task->GetKey(), std::regex("0000[0-9A-F]{4}"))) << task->GetKey();

    // Every task restarts the thread's sequence from the clock: the draw
    // after it is the second of that seed, and a task of the same second
    // has the same key.
    const int next = Rand();
    SRand(kNow);
    Rand();
    EXPECT_EQ(next, Rand());
    // Made after the draws above, so an equal key shows that the constructor seeds again instead
    // of continuing the sequence.
    EXPECT_EQ(Ptr<TaskSimple>(new TaskSimple)->GetKey(), task->GetKey());
}

TEST(TaskTest, TestNameCountsVehicleEntriesAndElementaryItems)
{
    const Ptr<TaskSimple> task(new TaskSimple);
    // Entries count, not quantities; a block and a null entry count nothing.
    Fill(*task->GetVehicles(), {Van("a", 5), Van("b", 0)});
    const Ptr<IItem> big = Plain("big", 100);
    Fill(*task->GetItems(), {big, Ptr<IItem>(), Plain("small", 50),
                             Ptr<IItem>(new Block3dU(DynamicCast<IItem3d>(big), 2, 1, 1))});
    // The two vans give 2 although their quantities are 5 and 0. The 150 is 100 + 50 from the
    // plain items; the null entry and the block of two add nothing.
    EXPECT_EQ(task->GetTestName(), "v/i/t=2/150/002");
    const Ptr<KESL::GEN::IGenTest> test(task.get());
    EXPECT_EQ(test->Name(), "v/i/t=2/150/002");

    // Held here so that the same list can be attached again; the second half then lacks the
    // vehicles alone.
    const Ptr<ItemList> items = task->GetItems();
    task->SetItems(nullptr);
    EXPECT_EQ(task->GetTestName(), "");
    task->SetItems(items);
    task->SetVehicles(nullptr);
    EXPECT_EQ(test->Name(), "");
}

TEST(TaskTest, RemoveEmptyAndClearWorkOnTheAttachedLists)
{
    const Ptr<TaskSimple> task(new TaskSimple);
    const Ptr<IItem> three = Plain("three", 3);
    const Ptr<IVehicle> one = Van("one", 1);
    // Zero quantities stand on both sides of the kept item, so removal is tried at the front and
    // at the back of the list.
    Fill(*task->GetItems(), {Plain("none", 0), three, Plain("zero", 0)});
    Fill(*task->GetVehicles(), {one, Van("spent", 0)});
    task->RemoveEmpty();
    ASSERT_EQ(task->GetItems()->size(), 1u);
    // Compared by pointer: the surviving entry is the same object, not a copy.
    EXPECT_TRUE(task->GetItems()->front() == three);
    ASSERT_EQ(task->GetVehicles()->size(), 1u);
    EXPECT_TRUE(task->GetVehicles()->front() == one);

    // Kept to show that Clear empties the attached list object and does not put a new one in its
    // place.
    const Ptr<ItemList> items = task->GetItems();
    task->GetItemTypes()->push_back(Ptr<ItemType>(new ItemType("t", 1, 1, 1, 1.0)));
    task->Clear();
    EXPECT_TRUE(task->GetItems() == items);
    EXPECT_TRUE(items->empty() && task->GetVehicles()->empty() && task->GetItemTypes()->empty());

    // Absent lists are passed over.
    task->SetItems(nullptr);
    task->SetItemTypes(nullptr);
    task->RemoveEmpty();
    task->Clear();
    // With no item list the conversions must not attach a type list either, unlike the end of the
    // typed and plain test, where items are present.
    task->MakeTypedItems();
    task->MakePlainItems();
    EXPECT_FALSE(task->GetItems());
    EXPECT_FALSE(task->GetItemTypes());
}

TEST(TaskTest, ConfirmSetsOnlyTheConfirmationTime)
{
    FakeClock clock(kNow);
    const Ptr<TaskSimple> task(new TaskSimple);
    // Moves time on so that the two times differ and a changed creation time would show.
    clock.Advance(90);
    task->Confirm();
    EXPECT_EQ(task->GetConfirmTime(), kNow + 90);
    EXPECT_EQ(task->GetCreateTime(), kNow);
}

TEST(TaskTest, TypedAndPlainItemsOverMixedItemClasses)
{
    const Ptr<TaskSimple> task(new TaskSimple);
    // Without a list to start from, MakeTypedItems has to attach one itself.
    task->SetItemTypes(nullptr);
    const Ptr<ItemType> crate(new ItemType("crate", 100, 200, 300, 4.0));
    const Ptr<IItem> elem(new Item3dElem("e", crate, 4, 0x00FF00, 0.0));
    Fill(*task->GetItems(), {Plain("self", 3), elem});

    task->MakeTypedItems();
    const Ptr<ItemTypeList> types = task->GetItemTypes();
    ASSERT_TRUE(types);
    ASSERT_EQ(task->GetItems()->size(), 2u);
    // One type made for "self" and the crate that elem already referred to, which was on no list
    // of the task before.
    EXPECT_EQ(types->size(), 2u);
    for (const Ptr<IItem>& item : *task->GetItems()) {
        const Ptr<Item3dElem> e = DynamicCast<Item3dElem>(item);
        ASSERT_TRUE(e);
        bool listed = false;
        for (const Ptr<ItemType>& t : *types) listed = listed || e->GetType() == t;
        EXPECT_TRUE(listed) << e->GetName();
    }
    EXPECT_EQ(task->GetItems()->front()->GetQuantity(), 3u);
    // An entry that is typed already stays the same object; only the plain one is replaced.
    EXPECT_TRUE(task->GetItems()->back() == elem);

    task->MakePlainItems();
    // The list object stays attached and is emptied, since no item refers to a type any longer.
    EXPECT_TRUE(task->GetItemTypes() == types);
    EXPECT_TRUE(types->empty());
    ASSERT_EQ(task->GetItems()->size(), 2u);
    const char* names[] = {"self", "e"};
    const ULong quantities[] = {3, 4};
    std::size_t i = 0;
    for (const Ptr<IItem>& item : *task->GetItems()) {
        EXPECT_TRUE(DynamicCast<Item3dImpl>(item)) << i;
        // The typed element is replaced by a new plain item, while name, quantity and position
        // carry over.
        EXPECT_FALSE(item == elem);
        EXPECT_EQ(item->GetName(), names[i]);
        EXPECT_EQ(item->GetQuantity(), quantities[i]);
        ++i;
    }
    // Without a type list an empty one is attached.
    task->SetItemTypes(nullptr);
    task->MakePlainItems();
    ASSERT_TRUE(task->GetItemTypes());
    EXPECT_TRUE(task->GetItemTypes()->empty());
}

// A task with every copied value away from its default.
Ptr<TaskSimple> FullTask()
{
    const Ptr<TaskSimple> task(new TaskSimple);
    task->SetName("north");
    task->GetField("m_descr")->SetString("two crates");
    task->GetField("m_prio")->SetUShort(7);
    task->SetStatus(3);
    task->SetCreateTime(kNow - 500);
    // Takes the current time, so the caller's clock decides it; the creation time above is set 500
    // earlier to keep the two apart.
    task->Confirm();
    task->SetExtraText("extra");
    const Ptr<ItemType> crate(new ItemType("crate", 100, 200, 300, 4.0));
    task->GetItemTypes()->push_back(crate);
    // The first item refers to the very crate that is on the type list, so the copy tests can
    // check that this link is rebuilt inside the copy.
    Fill(*task->GetItems(), {Ptr<IItem>(new Item3dElem("e", crate, 4, 0x00FF00, 0.0)), Plain("self", 2)});
    Fill(*task->GetVehicles(), {Van("van", 2)});
    return task;
}

TEST(TaskCopyTest, CloneCopiesTheListsDeeplyAndKeepsTheKey)
{
    FakeClock clock(kNow);
    const Ptr<TaskSimple> source = FullTask();
    // One second later a key drawn anew would come from another seed, so the equal key below shows
    // it was copied.
    clock.Advance(1);
    const Ptr<ITask> copy = KESL::CopyAs<ITask>(source);
    ASSERT_TRUE(DynamicCast<TaskSimple>(copy));
    EXPECT_EQ(copy->GetKey(), source->GetKey());
    EXPECT_EQ(copy->GetName(), "north");
    EXPECT_EQ(copy->GetDescr(), "two crates");
    EXPECT_EQ(copy->GetPrio(), 7u);
    EXPECT_EQ(copy->GetStatus(), 3u);
    EXPECT_EQ(copy->GetCreateTime(), kNow - 500);
    EXPECT_EQ(copy->GetConfirmTime(), kNow);
    EXPECT_EQ(copy->GetExtraText(), "extra");

    ASSERT_TRUE(copy->GetVehicles() && copy->GetItems() && copy->GetItemTypes());
    EXPECT_FALSE(copy->GetVehicles() == source->GetVehicles());
    EXPECT_FALSE(copy->GetItems() == source->GetItems());
    EXPECT_FALSE(copy->GetItemTypes() == source->GetItemTypes());
    ASSERT_EQ(copy->GetVehicles()->size(), 1u);
    EXPECT_FALSE(copy->GetVehicles()->front() == source->GetVehicles()->front());
    EXPECT_EQ(copy->GetVehicles()->front()->GetQuantity(), 2u);
    ASSERT_EQ(copy->GetItems()->size(), 2u);
    ASSERT_EQ(copy->GetItemTypes()->size(), 1u);
    // The copied element refers to the copied type, not to the source's.
    const Ptr<Item3dElem> elem = DynamicCast<Item3dElem>(copy->GetItems()->front());
    ASSERT_TRUE(elem);
    EXPECT_TRUE(elem->GetType() == copy->GetItemTypes()->front());
    EXPECT_FALSE(elem->GetType() == source->GetItemTypes()->front());
}

TEST(TaskCopyTest, CloneTargets)
{
    const Ptr<TaskSimple> source = FullTask();
    // The source goes without a type list while a new target has one, so the clone must carry over
    // the absence too.
    source->SetItemTypes(nullptr);

    // A task target takes the copy and loses its item-type list.
    const Ptr<TaskSimple> target(new TaskSimple);
    ASSERT_TRUE(target->GetItemTypes());
    // The target itself is returned, not a new object, so the result is compared as a raw pointer.
    EXPECT_EQ(source->Clone(nullptr, target.get()), static_cast<Root*>(target.get()));
    EXPECT_FALSE(target->GetItemTypes());
    EXPECT_EQ(target->GetName(), "north");
    EXPECT_EQ(target->GetItems()->size(), 2u);

    // Any other target is left alone and a new task is made.
    const Ptr<ItemList> other(new ItemList);
    other->push_back(Plain("kept", 1));
    // Here the returned object is new, so a Ptr takes hold of it.
    const Ptr<Root> made(source->Clone(nullptr, other.get()));
    EXPECT_FALSE(made == other);
    ASSERT_TRUE(DynamicCast<TaskSimple>(made));
    EXPECT_EQ(DynamicCast<TaskSimple>(made)->GetName(), "north");
    ASSERT_EQ(other->size(), 1u);
    EXPECT_EQ(other->front()->GetName(), "kept");
}

TEST(TaskCopyTest, StoredTaskReadsBackWithANewKey)
{
    FakeClock clock(kNow);
    const Ptr<TaskSimple> source = FullTask();
    const std::string text = testsupport::Written(*source);
    // Without this step the new task would be seeded from the same second and get the source's
    // key, and the inequality below would fail.
    clock.Advance(1);
    const Ptr<TaskSimple> back = DynamicCast<TaskSimple>(KESL::Q6D::CreateModelObject("TaskSimple"));
    ASSERT_TRUE(back);
    // Taken before reading, to show that the text does not replace the key the task was made with.
    const std::string ownKey = back->GetKey();
    const Ptr<RecordingLogger> log = testsupport::ReadInto(text, *back);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log->errors.empty()) << log->errors.front();

    EXPECT_NE(back->GetKey(), source->GetKey());
    EXPECT_EQ(back->GetKey(), ownKey);
    // The extra text is not stored, although Clone copies it.
    EXPECT_EQ(back->GetExtraText(), "");
    EXPECT_EQ(back->GetName(), "north");
    EXPECT_EQ(back->GetDescr(), "two crates");
    EXPECT_EQ(back->GetPrio(), 7u);
    EXPECT_EQ(back->GetStatus(), 3u);
    EXPECT_EQ(back->GetCreateTime(), kNow - 500);
    EXPECT_EQ(back->GetConfirmTime(), kNow);
    ASSERT_TRUE(back->GetVehicles() && back->GetItems() && back->GetItemTypes());
    ASSERT_EQ(back->GetVehicles()->size(), 1u);
    EXPECT_EQ(back->GetVehicles()->front()->GetQuantity(), 2u);
    ASSERT_EQ(back->GetItems()->size(), 2u);
    EXPECT_EQ(back->GetItems()->back()->GetName(), "self");
    ASSERT_EQ(back->GetItemTypes()->size(), 1u);
    const Ptr<Item3dElem> elem = DynamicCast<Item3dElem>(back->GetItems()->front());
    ASSERT_TRUE(elem);
    // The link is restored as identity: the element refers to the object on the list, not to a
    // second crate of equal sides.
    EXPECT_TRUE(elem->GetType() == back->GetItemTypes()->front());
}

TEST(TaskCopyTest, ListFieldsRefuseListsOfAnotherClass)
{
    const Ptr<TaskSimple> task(new TaskSimple);
    // Held to check that a refused assignment leaves the old list attached.
    const Ptr<VehicleList> vehicles = task->GetVehicles();
    const Ptr<ItemList> items(new ItemList);
    EXPECT_FALSE(SetField(*task, "vlist", Ptr<Root>(items.get())));
    EXPECT_TRUE(task->GetVehicles() == vehicles);
    EXPECT_FALSE(SetField(*task, "tlist", Ptr<Root>(vehicles.get())));
    EXPECT_FALSE(SetField(*task, "ilist", Ptr<Root>(task->GetItemTypes().get())));
    EXPECT_TRUE(task->GetItems() && task->GetItemTypes());

    EXPECT_TRUE(SetField(*task, "ilist", Ptr<Root>(items.get())));
    EXPECT_TRUE(task->GetItems() == items);
    // A null reference is accepted for a list field and detaches the list.
    EXPECT_TRUE(SetField(*task, "vlist", Ptr<Root>()));
    EXPECT_FALSE(task->GetVehicles());
    EXPECT_FALSE(task->GetFieldConst("vlist")->RootRefValue());
}

}  // namespace
