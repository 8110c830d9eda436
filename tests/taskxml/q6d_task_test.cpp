/*
 * Runs a whole task, four lists built by Sample, through the XML class with XMLAdapterQ6D set as
 * its adapter. One test writes the lists to a temporary file, checks it with XmllintAcceptsFile,
 * reads it into new lists in the same order and compares values and shared objects. The other
 * writes its lists twice, once with the tree kept whole and once folded, and compares the bytes.
 * An XML object lives in its own block, so that it is closed before its output is used.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/tz_guard.h"
#include "support/xmllint.h"
#include "vocab_support.h"

using namespace vocab_test;

namespace {

struct Task {
    Ptr<VehicleList> vehicles{new VehicleList};
    Ptr<ItemTypeList> types{new ItemTypeList};
    Ptr<ItemList> items{new ItemList};
    Ptr<OrderList> orders{new OrderList};
};

Task Sample()
{
    Task t;
    for (VehicleKind kind = 0; kind <= 4; ++kind) {
        Ptr<IVehicle> v = MakeVehicle(kind, nullptr);
        v->SetDbId(10u + static_cast<ULong>(kind));
        v->SetSize(0, 6000u + 1000u * static_cast<ULong>(kind));
        // Kind 2 gets -1.0, the unlimited load, which is stored as an empty element, so that form
        // goes through the file too.
        v->SetTonnage(kind == 2 ? -1.0 : 5000.25);
        auto& info = dynamic_cast<IVehInfo&>(*v);
        info.SetLang("en");
        v->SetName("Vehicle " + std::to_string(kind));
        info.SetBrand("Brand & Sons");
        // The pointer cast gives null for a kind without axles, which is then skipped. The
        // reference cast above throws instead, as each kind must have the info interface.
        if (auto* axles = dynamic_cast<IVehAxles*>(v.get())) {
            axles->SetFrontAxlePos(1200);
            axles->SetFrontAxleTon(6500.5);
            axles->SetBackAxleMas(2100.0);
        }
        if (auto* semi = dynamic_cast<VehSemiTrailer*>(v.get())) semi->SetAnchorPos(400);
        t.vehicles->push_back(v);
    }
    // The first vehicle is added again as the same object, which makes six entries and lets the
    // test check that sharing survives.
    t.vehicles->push_back(t.vehicles->front());

    Ptr<ItemType> a(new ItemType("Pallet", 1200, 800, 1000, 250.0));
    a->press_value[4] = a->press_value[5] = 500.0;
    a->dir_restrict_value[2] = 2;
    // The literal is split because a hex escape takes in every hex digit that follows it, so the 2
    // would otherwise become part of the escape.
    Ptr<ItemType> b(new ItemType("Drum \xB9" "2", 600, 600, 900, 180.5));
    t.types->push_back(a);
    t.types->push_back(b);
    t.items->push_back(Ptr<IItem>(new Item3dElem("Pallets of A", a, 12, 0xFF0000, 0.0)));
    t.items->push_back(Ptr<IItem>(new Item3dElem("Heavy A", a, 2, 0x00FF00, 300.0)));
    t.items->push_back(Ptr<IItem>(new Item3dElem("Drums", b, 20, 0x0000FF, 0.0)));
    t.items->push_back(Ptr<IItem>(new Item3dImpl("Loose box", 400, 300, 200, 35, 0x808080, 12.0)));

    for (int i = 0; i < 2; ++i) {
        Ptr<OrderInfo> o(new OrderInfo);
        o->key = "ORD-" + std::to_string(i);
        o->name = "Order " + std::to_string(i);
        // Date 0 is stored as an empty element, so the two orders cover both forms of the date.
        o->date = i == 0 ? DateTime(0) : DateTime(1343224989);
        o->status = i;
        o->volume = 10.5 * i;
        o->mass = 99.125;
        t.orders->push_back(o);
    }
    return t;
}

}  // namespace

TEST(Q6dTask, WholeTaskThroughAFile)
{
    TzGuard tz("UTC0");
    // The process id keeps test runs at the same time from sharing one file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("q6d-task-" + std::to_string(getpid()) + ".xml")).string();
    Task task = Sample();
    {
        XML doc(path, 2, "data", "1.4", "UTF-8");
        doc.adapter = Ptr<IXMLAdapter>(new XMLAdapterQ6D);
        doc.Write(task.vehicles.get());
        doc.Write(task.types.get());
        doc.Write(task.items.get());
        doc.Write(task.orders.get());
    }
    EXPECT_TRUE(XmllintAcceptsFile(path));

    Task back;
    back.vehicles = new VehicleList;
    back.types = new ItemTypeList;
    back.items = new ItemList;
    back.orders = new OrderList;
    Ptr<RecordingLogger> log(new RecordingLogger);
    {
        XML doc(path, 1, "", "", "UTF-8", log);
        doc.adapter = Ptr<IXMLAdapter>(new XMLAdapterQ6D);
        EXPECT_EQ(doc.GetObjectName(), "data");
        EXPECT_EQ(doc.GetVersion(), "1.4");
        doc.Read(back.vehicles.get());
        doc.Read(back.types.get());
        doc.Read(back.items.get());
        doc.Read(back.orders.get());
    }
    std::remove(path.c_str());
    // gtest evaluates the streamed part just when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(log->calls.empty()) << log->calls.front();

    // The loop steps through both lists together and tests just the end of the first, so a
    // different size has to stop the test here.
    ASSERT_EQ(back.vehicles->size(), task.vehicles->size());
    for (auto a = task.vehicles->begin(), b = back.vehicles->begin(); a != task.vehicles->end(); ++a, ++b)
        ExpectSameVehicle(**a, **b);
    EXPECT_EQ(back.vehicles->front(), back.vehicles->back());

    ASSERT_EQ(back.types->size(), 2u);
    for (auto a = task.types->begin(), b = back.types->begin(); a != task.types->end(); ++a, ++b)
        ExpectSameType(**a, **b);

    ASSERT_EQ(back.items->size(), 4u);
    auto b = back.items->begin();
    for (const Ptr<IItem>& original : *task.items) {
        const Ptr<IItem>& read = *b++;
        EXPECT_EQ(read->ClassName(), original->ClassName());
        EXPECT_EQ(read->GetName(), original->GetName());
        EXPECT_EQ(read->GetMass(), original->GetMass());
        EXPECT_EQ(read->GetQuantity(), original->GetQuantity());
        EXPECT_EQ(read->GetColor(), original->GetColor());
        for (UShort axis = 0; axis < 3; ++axis) EXPECT_EQ(read->GetSize(axis), original->GetSize(axis));
        if (auto impl = DynamicCast<Item3dImpl>(original)) ExpectSameType(*impl, *DynamicCast<Item3dImpl>(read));
    }
    // The elements share the list's types again.
    auto elem = [&](int i) { return DynamicCast<Item3dElem>(*std::next(back.items->begin(), i)); };
    EXPECT_EQ(elem(0)->GetType(), back.types->front());
    EXPECT_EQ(elem(1)->GetType(), back.types->front());
    EXPECT_EQ(elem(2)->GetType(), back.types->back());

    ASSERT_EQ(back.orders->size(), 2u);
    for (auto a = task.orders->begin(), o = back.orders->begin(); a != task.orders->end(); ++a, ++o)
        ExpectSameOrder(**a, **o);
}

// Lists are written out entry by entry while the document is made; the bytes
// must be those of saving the whole tree at once.
TEST(Q6dTask, ListsWrittenEntryByEntryGiveTheBytesOfTheWholeTree)
{
    Task task = Sample();
    // Bytes above ASCII, markup characters, a tab and a trailing space are added because both ways
    // of writing must encode and escape them alike.
    task.items->push_back(Ptr<IItem>(new Item3dImpl("\xDF\xF9\xE8\xEA <&\"> \t end ", 1, 2, 3, 4, 0x123456, 5.5)));
    const Ptr<ItemList> empty(new ItemList);
    const std::initializer_list<const IStorage*> objects = {task.vehicles.get(), task.types.get(), task.items.get(),
                                                            task.orders.get(), empty.get()};
    std::ostringstream whole;
    {
        XML doc(whole, "data", "1.4", "UTF-8");
        doc.adapter = Ptr<IXMLAdapter>(new XMLAdapterQ6D);
        // Without the mark of a foldable tree every entry stays in it.
        doc.Document()->_private = nullptr;
        for (const IStorage* o : objects) doc.Write(o);
        ASSERT_NE(doc.Document()->children->children, nullptr);
        // Six children under the first list show that no vehicle was folded out of the tree.
        // Without this check both outputs could come from the same way of writing.
        EXPECT_EQ(xmlChildElementCount(xmlFirstElementChild(doc.Document()->children)), task.vehicles->size());
    }
    const std::string folded = WriteDocument(objects);
    EXPECT_EQ(folded, whole.str());
}
