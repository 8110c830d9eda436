#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "core/fields.h"
#include "io/xml.h"

using namespace KESL;

namespace {

// A node of a graph that documents may close into a cycle; its clean-up hook
// drops the reference, which is how a holder breaks such cycles.
class Node : public virtual IStorage {
public:
    Node() { ++alive; }
    Node(const Node&) = delete;
    ~Node() override { --alive; }
    std::string ClassName() const override { return "own.Node"; }
    void Clear() override { next = nullptr; }

    Long n = 0;
    Ptr<Node> next;
    static inline int alive = 0;

    KESL_STORAGE_BEGIN(Node, IStorage)
    KESL_FIELD(n)
    KESL_FIELD_REF(next)
    KESL_STORAGE_END()
};

void RegisterNode()
{
    static const bool once = [] {
        RootFactory::Register([](const std::string& id) { return id == "own.Node" ? Ptr<Root>(new Node) : Ptr<Root>(); });
        return true;
    }();
    (void)once;
}

// Holds what a document was read into; lets go only after breaking the
// cycles of what it holds through their clean-up hooks.
struct ReadGraph {
    Ptr<Node> top{new Node};
    ~ReadGraph()
    {
        std::vector<Ptr<Node>> reached;
        std::set<const Root*, RootSerialLess> seen;
        for (Ptr<Node> p = top; p && seen.insert(p.get()).second; p = p->next) reached.push_back(p);
        for (const Ptr<Node>& p : reached) p->Clear();
    }
};

}  // namespace

// The object under "val" 1 refers to itself; dropping what was read frees it
// all (the leak check of the sanitized build fails the test otherwise).
TEST(XmlOwnership, DocumentWithACycleIsFreedByItsHolder)
{
    RegisterNode();
    const std::string text =
        "<kesl object=\"data\" version=\"1.4\" storage=\"own.Node\">"
        "<element type=\"Long\" name=\"n\">1</element>"
        "<element type=\"RootRef\" name=\"next\" val=\"1\" storage=\"own.Node\">"
        "<element type=\"Long\" name=\"n\">2</element>"
        "<element type=\"RootRef\" name=\"next\" ref=\"1\"/>"
        "</element></kesl>";
    const int before = Node::alive;
    {
        ReadGraph graph;
        {
            std::istringstream in(text);
            XML doc(in, "");
            doc.Read(graph.top.get());
        }
        ASSERT_TRUE(graph.top->next);
        EXPECT_EQ(graph.top->n, 1);
        EXPECT_EQ(graph.top->next->n, 2);
        EXPECT_TRUE(graph.top->next->next == graph.top->next);
        // The closed document holds nothing: the field and the cycle do.
        EXPECT_EQ(graph.top->next->RefCount(), 2);
    }
    EXPECT_EQ(Node::alive, before);
}
