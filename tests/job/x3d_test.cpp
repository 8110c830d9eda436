/*
 * Checks the XML that X3D writes for a calculation by saving it to a temporary file, reading the
 * text back and examining the tree parsed by libxml2. Saved makes one call on a new X3D and
 * returns the text, Plan uses it to write a Solution, and Doc owns the parsed tree that the
 * element helpers walk. The nodes those helpers return belong to the Doc, so it has to outlive
 * them. The tests pack vehicles into a Solution and compare element order, numbering and the
 * references between items, blocks and objects; the last one checks that refused calls return 5
 * and change nothing.
 */
#include "job/x3d.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/method.h"
#include "job/solution.h"
#include "job/task.h"
#include "model/freight_car.h"
#include "model/item_impl.h"
#include "pack2d/item2d.h"
#include "placement/block_uni.h"
#include "result/pack_result.h"
#include "result/result_fakes.h"
#include "support/tz_guard.h"
#include "support/xmllint.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using namespace restest;

std::string TempPath()
{
    // The process id keeps test processes running side by side apart, the serial number the calls
    // within one process.
    static int serial = 0;
    return (std::filesystem::temp_directory_path() /
            ("x3d-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".xml"))
        .string();
}

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps the bytes as written, since whole documents are compared below.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The saved document of one X3D and the code of the call made on it.
template <class F>
std::string Saved(F call, int* code = nullptr)
{
    const std::string path = TempPath();
    {
        // The X3D ends with this block, before the path is read, so whatever it writes up to and
        // including its destruction is in the text.
        X3D doc(path, 2, "2.0", "UTF-8");
        const int c = call(doc);
        if (code) *code = c;
    }
    std::string text = ReadFile(path);
    std::remove(path.c_str());
    return text;
}

// A parsed document and element helpers.
class Doc {
public:
    // Blank nodes from indentation are dropped, so they do not mix with the content. Text that
    // cannot be parsed gives a null document, which Root passes on as a null node.
    explicit Doc(const std::string& text)
        : doc_(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NOBLANKS))
    {
    }
    ~Doc() { xmlFreeDoc(doc_); }
    // A copy would free the same tree a second time.
    Doc(const Doc&) = delete;
    Doc& operator=(const Doc&) = delete;
    xmlNodePtr Root() const { return doc_ ? xmlDocGetRootElement(doc_) : nullptr; }

private:
    xmlDocPtr doc_;
};

// Looks at direct children only, in document order; an empty name takes every element. A null node
// gives an empty list, so a lookup that failed earlier shows up as a failed check.
std::vector<xmlNodePtr> Elements(xmlNodePtr node, const std::string& name = "")
{
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (name.empty() || name == reinterpret_cast<const char*>(c->name)))
            out.push_back(c);
    return out;
}

std::vector<std::string> Names(xmlNodePtr node)
{
    std::vector<std::string> out;
    for (xmlNodePtr c : Elements(node)) out.emplace_back(reinterpret_cast<const char*>(c->name));
    return out;
}

// Gives the names in document order. The node must be an existing element, because its attribute
// list is read directly.
std::vector<std::string> AttrNames(xmlNodePtr node)
{
    std::vector<std::string> out;
    for (xmlAttrPtr a = node->properties; a; a = a->next) out.emplace_back(reinterpret_cast<const char*>(a->name));
    return out;
}

// Follows a path of names downwards, taking the first match at each level, and gives null once a
// level is missing. For "items/item" the first round cuts out 0 to 5, "items"; the second starts
// at 6, finds no further slash, ends at the size 10 and takes "item"; then start is 11 and the
// loop ends.
xmlNodePtr Child(xmlNodePtr node, const std::string& path)
{
    std::size_t start = 0;
    while (node && start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::vector<xmlNodePtr> found = Elements(node, path.substr(start, end - start));
        node = found.empty() ? nullptr : found.front();
        start = end + 1;
    }
    return node;
}

std::string Text(xmlNodePtr node)
{
    // Tells a missing element from an empty one: the unconfirmed task below needs confirm_time to
    // be present with the text "".
    if (!node) return "<none>";
    xmlChar* c = xmlNodeGetContent(node);
    std::string text = c ? reinterpret_cast<const char*>(c) : "";
    xmlFree(c);
    return text;
}

std::string Attr(xmlNodePtr node, const char* name)
{
    xmlChar* v = node ? xmlGetProp(node, BAD_CAST name) : nullptr;
    std::string text = v ? reinterpret_cast<const char*>(v) : "<none>";
    xmlFree(v);
    return text;
}

// A calculation of the task (none for null) that packed nothing yet.
Ptr<Solution> Calculation(const Ptr<ITask>& task)
{
    const Ptr<Solution> solution(new Solution);
    solution->task = task;
    return solution;
}

// The document Write makes of the calculation.
std::string Plan(const Ptr<Solution>& solution)
{
    // Starts at a value other than 0, so the check below passes only if the call's own result
    // arrived.
    int code = -1;
    std::string text = Saved([&](X3D& d) { return d.Write(kPlanKind, Ptr<Root>(), solution); }, &code);
    EXPECT_EQ(code, 0);
    return text;
}

// A helper of its own returning void, as ASSERT_TRUE requires; a failure ends this function, not
// the calling test.
void SetWorkTime(PackResult& result, double seconds) { ASSERT_TRUE(result.GetField("work_time")->SetReal(seconds)); }

Ptr<Item3dImpl> BoxA() { return Ptr<Item3dImpl>(new Item3dImpl("Box A", 1200, 800, 600, 6, 0x00FF00, 25.0)); }

Ptr<TaskSimple> TaskWith(std::initializer_list<Ptr<IItem>> items)
{
    const Ptr<TaskSimple> task(new TaskSimple);
    for (const Ptr<IItem>& i : items) task->GetItems()->push_back(i);
    return task;
}

// One placed box holding the item, as a set of its own.
Ptr<OneBoxPackedSet> Holds(const Ptr<IItem3d>& item, Long x = 0, Long y = 0, Long z = 0)
{
    const Ptr<OneBoxPackedSet> set(new OneBoxPackedSet);
    set->SetElement(Place(item, 0, P3(x, y, z)));
    return set;
}

TEST(X3D, ExampleComesOutInTheDocumentedForm)
{
    // Fixes the time zone, so that turning the text into a time and back does not depend on the
    // machine's setting.
    TzGuard tz("UTC");
    const Ptr<Item3dImpl> item = BoxA();
    const Ptr<TaskSimple> task = TaskWith({item});
    task->SetCreateTime(TextToTime("25/07/2012-10:15:00", "%d/%m/%Y-%H:%M:%S"));
    const Ptr<Solution> solution = Calculation(task);
    solution->Append(Packed(OfKind(kKindContainer, "C20", 5900, 2350, 2390),
                            Holding({Holds(Ptr<IItem3d>(new Block3dUni(item, 2, 3, 1)))})));
    // The fraction is cut off, not rounded: 12.9 is expected as "12" in the duration.
    SetWorkTime(*solution, 12.9);

    const std::string text = Plan(solution);
    // A second opinion from the xmllint tool, beside the parse that follows.
    EXPECT_TRUE(XmllintAccepts(text)) << text;
    Doc doc(text);
    xmlNodePtr root = doc.Root();
    ASSERT_TRUE(root);
    EXPECT_STREQ(reinterpret_cast<const char*>(root->name), "q6d");
    EXPECT_EQ(AttrNames(root), std::vector<std::string>{"version"});
    EXPECT_EQ(Attr(root, "version"), "2.0");

    xmlNodePtr res = Child(root, "result");
    // Names compares the whole sequence, so a missing, extra or reordered element fails here.
    EXPECT_EQ(Names(res), (std::vector<std::string>{"create_time", "confirm_time", "duration", "plan"}));
    EXPECT_EQ(Text(Child(res, "create_time")), "25/07/2012-10:15:00");
    // The task was never confirmed, so its time is 0; the element is still written, but empty.
    EXPECT_EQ(Text(Child(res, "confirm_time")), "");
    EXPECT_EQ(Text(Child(res, "duration")), "12");

    xmlNodePtr plan = Child(res, "plan");
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"items", "scheme"}));
    xmlNodePtr it = Child(plan, "items/item");
    EXPECT_EQ(AttrNames(it), (std::vector<std::string>{"kind", "id"}));
    EXPECT_EQ(Attr(it, "kind"), "box");
    EXPECT_EQ(Attr(it, "id"), "1");
    EXPECT_EQ(Names(it), (std::vector<std::string>{"name", "color", "length", "width", "height", "mass"}));
    EXPECT_EQ(Text(Child(it, "name")), "Box A");
    EXPECT_EQ(Text(Child(it, "color")), "#00FF00");
    EXPECT_EQ(Text(Child(it, "length")), "1200");
    EXPECT_EQ(Text(Child(it, "width")), "800");
    EXPECT_EQ(Text(Child(it, "height")), "600");
    EXPECT_EQ(Text(Child(it, "mass")), "25.00");

    xmlNodePtr scheme = Child(plan, "scheme");
    EXPECT_EQ(Names(scheme), (std::vector<std::string>{"index", "quantity", "vehicle", "blocks", "objects"}));
    EXPECT_EQ(Text(Child(scheme, "index")), "0");
    EXPECT_EQ(Text(Child(scheme, "quantity")), "1");
    const std::vector<xmlNodePtr> blocks = Elements(Child(scheme, "blocks"), "block");
    ASSERT_EQ(blocks.size(), 1u);
    xmlNodePtr b = blocks[0];
    EXPECT_EQ(Attr(b, "id"), "1");
    EXPECT_EQ(Names(b), (std::vector<std::string>{"x", "y", "z", "c", "l", "w", "h", "dir", "i"}));
    EXPECT_EQ(Text(Child(b, "x")) + Text(Child(b, "y")) + Text(Child(b, "z")), "000");
    EXPECT_EQ(Text(Child(b, "c")), "+x+y+z");
    // Counts of units, not lengths: 2, 3 and 1 as given to Block3dUni, and 2 x 3 x 1 = 6 is the
    // number in the block's item entry.
    EXPECT_EQ(Text(Child(b, "l")) + Text(Child(b, "w")) + Text(Child(b, "h")), "231");
    EXPECT_EQ(Text(Child(b, "dir")), "+x");
    EXPECT_EQ(Attr(Child(b, "i"), "id"), "1");
    EXPECT_EQ(Text(Child(b, "i")), "6");

    // The set's block stands for its six boxes; only the first shares the
    // block's corner.
    const std::vector<xmlNodePtr> objects = Elements(Child(scheme, "objects"), "object");
    ASSERT_EQ(objects.size(), 1u);
    const std::vector<xmlNodePtr> bs = Elements(objects[0], "b");
    ASSERT_EQ(bs.size(), 6u);
    EXPECT_EQ(Attr(bs[0], "id"), "1");
    for (std::size_t i = 1; i < bs.size(); ++i) EXPECT_EQ(Attr(bs[i], "id"), "0");
    EXPECT_EQ(Text(bs[0]), "");
}

TEST(X3D, LoadDirectionFollowsTheFreightCarDoor)
{
    struct Case {
        Long x;
        ULong length;
        const char* car;
    };
    // The door spans x 5000 to 7000.
    const Case cases[] = {{1000, 4000, "+x"}, {6000, 2000, "-y"}, {7000, 2000, "-x"}};
    for (const VehicleKind kind : {kKindFreightCar, kKindContainer}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Ptr<IVehicle> vehicle = OfKind(kind, "car", 12000, 2800, 2700);
        if (auto* car = dynamic_cast<FreightCar*>(vehicle.get())) {
            // Position 0 puts the door in the middle of the 12000 long car: 6000 less and plus
            // half of 2000 gives 5000 and 7000. The asserts below hold the table of cases to these
            // figures.
            ASSERT_TRUE(car->SetDoorWidth(2000));
            ASSERT_TRUE(car->SetDoorPos(0));
            ASSERT_EQ(DoorMinX(*car), 5000);
            ASSERT_EQ(DoorMaxX(*car), 7000);
        }
        const Ptr<Solution> solution = Calculation(nullptr);
        // One scheme for each case, appended in the table's order, so that schemes[i] can be
        // compared with cases[i].
        for (const Case& c : cases) solution->Append(Packed(vehicle, Holding({OneBox(c.x, c.length, 1.0)})));
        Doc doc(Plan(solution));
        const std::vector<xmlNodePtr> schemes = Elements(Child(doc.Root(), "result/plan"), "scheme");
        ASSERT_EQ(schemes.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            xmlNodePtr block = Child(schemes[i], "blocks/block");
            EXPECT_EQ(Text(Child(block, "x")), std::to_string(cases[i].x));
            // The container has no such door and gives "+x" for all three boxes.
            EXPECT_EQ(Text(Child(block, "dir")), kind == kKindFreightCar ? cases[i].car : "+x");
            // No block of identical items: no counts.
            EXPECT_FALSE(Child(block, "l"));
        }
    }
}

TEST(X3D, NumbersBlocksPerSchemeAndItemsOnce)
{
    const Ptr<Item3dImpl> a = BoxA();
    const Ptr<Item3dImpl> b(new Item3dImpl("B", 500, 500, 500, 4, 0x0000FF, 3.0));
    // An item that is no 3-D item between them takes no number.
    const Ptr<TaskSimple> task = TaskWith({a, Ptr<IItem>(new Item2dImpl), b});
    const Ptr<Solution> solution = Calculation(task);
    const Ptr<IVehicle> van = OfKind(kKindContainer, "C", 12000, 2400, 2600);
    // Two equal schemes show that block numbers start again at 1 in each, while item numbers are
    // given once for the whole task. B stands at 0 and A behind it at 500, the reverse of their
    // order in the task, so a block number cannot pass for an item number.
    for (int n = 0; n < 2; ++n) solution->Append(Packed(van, Holding({Holds(b, 0), Holds(a, 500)})));

    Doc doc(Plan(solution));
    xmlNodePtr plan = Child(doc.Root(), "result/plan");
    const std::vector<xmlNodePtr> items = Elements(Child(plan, "items"), "item");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(Attr(items[0], "id") + Text(Child(items[0], "name")), "1Box A");
    EXPECT_EQ(Attr(items[1], "id") + Text(Child(items[1], "name")), "2B");
    for (xmlNodePtr scheme : Elements(plan, "scheme")) {
        const std::vector<xmlNodePtr> blocks = Elements(Child(scheme, "blocks"), "block");
        ASSERT_EQ(blocks.size(), 2u);
        // Loading order along x: b first.
        EXPECT_EQ(Attr(blocks[0], "id") + ":" + Attr(Child(blocks[0], "i"), "id"), "1:2");
        EXPECT_EQ(Attr(blocks[1], "id") + ":" + Attr(Child(blocks[1], "i"), "id"), "2:1");
        const std::vector<xmlNodePtr> objects = Elements(Child(scheme, "objects"), "object");
        ASSERT_EQ(objects.size(), 2u);
        // An object refers to the block's number within its own scheme, not to the item's.
        EXPECT_EQ(Attr(Child(objects[0], "b"), "id"), "1");
        EXPECT_EQ(Attr(Child(objects[1], "b"), "id"), "2");
    }
}

TEST(X3D, WithoutTaskOrItems)
{
    const Ptr<Solution> solution = Calculation(nullptr);
    const Ptr<IVehicle> van = OfKind(kKindContainer, "C", 12000, 2400, 2600);
    solution->Append(Packed(van, Holding({Holds(BoxA())})));
    {
        Doc doc(Plan(solution));
        xmlNodePtr res = Child(doc.Root(), "result");
        // Both times and the item list come from the task, so without one they are left out, not
        // written empty.
        EXPECT_EQ(Names(res), (std::vector<std::string>{"duration", "plan"}));
        EXPECT_EQ(Names(Child(res, "plan")), std::vector<std::string>{"scheme"});
        // The box is still written, but its item is on no list, which is shown by the number 0.
        EXPECT_EQ(Attr(Child(res, "plan/scheme/blocks/block/i"), "id"), "0");
    }
    {
        // The same calculation with an empty task: now the items element is there, with nothing in
        // it.
        solution->task = TaskWith({});
        Doc doc(Plan(solution));
        xmlNodePtr items = Child(doc.Root(), "result/plan/items");
        ASSERT_TRUE(items);
        EXPECT_TRUE(Elements(items).empty());
    }
}

TEST(X3D, ObjectBoxWithoutBlockAtItsCornerGetsZero)
{
    const Ptr<Item3dImpl> a = BoxA();
    const Ptr<Solution> solution = Calculation(nullptr);
    // The steps are listed before a second set comes in: its box stands
    // where no block was written.
    const Ptr<PackResultElement> e = Packed(OfKind(kKindContainer, "C", 12000, 2400, 2600), Holding({Holds(a)}));
    ASSERT_EQ(e->GetStep(1, 0).size(), 1u);
    // The first box is 600 high, so this one stands directly on top of it and has a corner of its
    // own.
    e->GetPackManager()->AddPackedSet(Ptr<IPackedSet>(Holds(a, 0, 0, 600).get()));
    solution->Append(e);
    Doc doc(Plan(solution));
    const std::vector<xmlNodePtr> objects = Elements(Child(doc.Root(), "result/plan/scheme/objects"), "object");
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(Attr(Child(objects[0], "b"), "id"), "1");
    // The block is looked up by the box's corner. Nothing was written for z 600, so the box keeps
    // the number 0 while still being listed as an object.
    EXPECT_EQ(Attr(Child(objects[1], "b"), "id"), "0");
}

TEST(X3D, OtherKindOrNoObjectLeavesTheDocumentAsConstructed)
{
    // The text of a document on which no call was made, used as the measure for each refused call
    // below.
    const std::string fresh = Saved([](X3D&) { return 0; });
    const Ptr<Solution> solution = Calculation(TaskWith({BoxA()}));
    for (const Char kind : {Char(7), Char(0), Char(6)}) {
        // Set anew in each round, so the 5 has to come from this call and not from the one before.
        int code = -1;
        EXPECT_EQ(Saved([&](X3D& d) { return d.Write(kind, Ptr<Root>(), solution); }, &code), fresh);
        EXPECT_EQ(code, 5);
    }
    int code = -1;
    EXPECT_EQ(Saved([&](X3D& d) { return d.Write(kPlanKind, Ptr<Root>(), Ptr<IStorage>()); }, &code), fresh);
    EXPECT_EQ(code, 5);
    // A bare result is no calculation.
    EXPECT_EQ(Saved([&](X3D& d) { return d.Write(kPlanKind, Ptr<Root>(), Ptr<IStorage>(new PackResult)); }, &code),
              fresh);
    EXPECT_EQ(code, 5);
    // Reading is refused even with the kind and the object that Write accepts.
    EXPECT_EQ(Saved([&](X3D& d) { return d.Read(kPlanKind, Ptr<Root>(), solution); }, &code), fresh);
    EXPECT_EQ(code, 5);
    Doc doc(fresh);
    // There is nothing below the root, so equality with this text also means that no part of a
    // result was written before the refusal.
    EXPECT_TRUE(Elements(doc.Root()).empty());
}

}  // namespace
