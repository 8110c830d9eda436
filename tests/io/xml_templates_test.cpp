// The writer and the reader over classes that declare their fields with the
// descriptor templates, and over the numeric vectors and matrices.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/fields.h"
#include "core/numeric.h"
#include "engine/init.h"
#include "io/xml.h"

namespace {

using namespace KESL;

// The defaults 0.5 and 1500 are printed in the expected document and checked again after reading
// back, so a change here must be made in those tests too.
struct Point : public virtual IStorage {
    Real x = 0.5;
    Real y = 1500;
    std::string ClassName() const override { return "Point"; }
    KESL_STORAGE_BEGIN(Point, IStorage)
    KESL_FIELD(x)
    KESL_FIELD(y)
    KESL_STORAGE_END()
};

// Fields are written in the order of the KESL_FIELD lines, and the exact-text test depends on that
// order. The three references let one object cover a first mention, a repeated mention and a null.
struct Frame : public virtual IStorage {
    Long count = 3;
    std::string title = "A & B";
    Ptr<Point> origin;
    Ptr<Point> anchor;
    Ptr<Point> spare;
    Real weights[2] = {12.5, 7};
    std::string ClassName() const override { return "Frame"; }
    KESL_STORAGE_BEGIN(Frame, IStorage)
    KESL_FIELD(count)
    KESL_FIELD(title)
    KESL_FIELD_REF(origin)
    KESL_FIELD_REF(anchor)
    KESL_FIELD_REF(spare)
    KESL_FIELD_ARRAY(weights)
    KESL_STORAGE_END()
};

// A chain of nodes; a node may point back at itself.
struct Node : public virtual IStorage {
    Long n = 0;
    // A node that points at itself holds its own reference count above zero, so a test that builds
    // such a cycle has to clear this link before it ends.
    Ptr<Node> next;
    std::string ClassName() const override { return "Node"; }
    KESL_STORAGE_BEGIN(Node, IStorage)
    KESL_FIELD(n)
    KESL_FIELD_REF(next)
    KESL_STORAGE_END()
};

struct MatrixHolder : public virtual IStorage {
    Ptr<Matrix> m;
    std::string ClassName() const override { return "MatrixHolder"; }
    KESL_STORAGE_BEGIN(MatrixHolder, IStorage)
    KESL_FIELD_REF(m)
    KESL_STORAGE_END()
};

// Reads the text into an object that the caller has already made. The lambda therefore names Point
// and Node, which are reached through references, but not Frame, which is only used as the root.
// For other ids it returns an empty Ptr.
void ReadBack(const std::string& text, IStorage* object)
{
    initKESL();
    // This has to be a named local: a temporary would be destroyed at the end of the statement,
    // before doc.Read runs.
    const RootFactory::Scoped testClasses([](const std::string& id) -> Ptr<Root> {
        if (id == "Point") return Ptr<Root>(new Point);
        if (id == "Node") return Ptr<Root>(new Node);
        return Ptr<Root>();
    });
    std::istringstream in(text);
    XML doc(in, "");
    doc.Read(object);
}

std::string Written(const IStorage* object, const std::string& name = "data")
{
    // The stream is declared outside the inner block so that the document is destroyed first. The
    // writer holds its output back until it closes, so calling out.str() within the block would
    // give an empty string.
    std::ostringstream out;
    {
        XML doc(out, name, "1.4", "");
        doc.Write(object);
    }
    return out.str();
}

}  // namespace

TEST(XmlTemplates, FrameAndSharedPoint)
{
    Ptr<Frame> frame(new Frame);
    // The assignments run from right to left, so both fields share one Point. The first field
    // written carries the whole object with val="1"; the second only says ref="1".
    frame->origin = frame->anchor = new Point;
    EXPECT_EQ(Written(frame.get()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kesl object=\"data\" version=\"1.4\" storage=\"Frame\">\n"
              "  <element type=\"Long\" name=\"count\">3</element>\n"
              "  <element type=\"String\" name=\"title\">A &amp; B</element>\n"
              "  <element type=\"RootRef\" name=\"origin\" val=\"1\" storage=\"Point\">\n"
              "    <element type=\"Real\" name=\"x\">0.5</element>\n"
              "    <element type=\"Real\" name=\"y\">1500</element>\n"
              "  </element>\n"
              "  <element type=\"RootRef\" name=\"anchor\" ref=\"1\"/>\n"
              "  <element type=\"RootRef\" name=\"spare\" null=\"true\"/>\n"
              "  <element type=\"Block\" name=\"weights\" size=\"2\" etype=\"Real\">\n"
              "    <element>12.5</element>\n"
              "    <element>7</element>\n"
              "  </element>\n"
              "</kesl>\n");
}

TEST(XmlTemplates, VectorAndMatrixInBlockForm)
{
    Ptr<Vector> vector(new Vector(3, 0));
    vector->SetAt(0, 1.5);
    vector->SetAt(1, 2.5);
    vector->SetAt(2, 3.5);
    // An empty name leaves the object attribute out of the root element. The angle brackets of the
    // type id must be escaped inside the attribute value.
    EXPECT_EQ(Written(vector.get(), ""),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kesl version=\"1.4\" block=\"tVector&lt;Real&gt;\" size=\"3\" etype=\"Real\">\n"
              "  <element>1.5</element>\n"
              "  <element>2.5</element>\n"
              "  <element>3.5</element>\n"
              "</kesl>\n");

    Ptr<Matrix> matrix(new Matrix(2, 3));
    // Each cell gets a different value, so swapped rows and columns would show: row 1, column 2
    // holds 1 * 3 + 2 + 0.25 = 5.25. Quarters are exact in binary, which permits plain equality
    // when reading back.
    for (ULong r = 0; r < 2; ++r)
        for (ULong c = 0; c < 3; ++c) matrix->SetAt(r, c, r * 3 + c + 0.25);
    EXPECT_EQ(Written(matrix.get(), ""),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kesl version=\"1.4\" block=\"tMatrix&lt;Real&gt;\" size=\"2\" etype=\"Block\">\n"
              "  <element size=\"3\" etype=\"Real\">\n"
              "    <element>0.25</element>\n"
              "    <element>1.25</element>\n"
              "    <element>2.25</element>\n"
              "  </element>\n"
              "  <element size=\"3\" etype=\"Real\">\n"
              "    <element>3.25</element>\n"
              "    <element>4.25</element>\n"
              "    <element>5.25</element>\n"
              "  </element>\n"
              "</kesl>\n");

    Ptr<Matrix> empty(new Matrix);
    // The fragment ends in size="0"/>, so it also proves that an empty matrix has neither an etype
    // attribute nor child elements.
    EXPECT_NE(Written(empty.get(), "").find("block=\"tMatrix&lt;Real&gt;\" size=\"0\"/>"), std::string::npos);
}

TEST(XmlTemplates, FrameReadsBackWithOnePointInBothFields)
{
    Ptr<Frame> frame(new Frame);
    frame->origin = frame->anchor = new Point;
    frame->origin->x = -2.25;
    // Mixes markup characters with bytes above 0x7F, so the title comes back intact only if both
    // escaping and character conversion are undone.
    frame->title = "\xC0 & <\xFF>";
    frame->weights[1] = 0.001;

    Ptr<Frame> back(new Frame);
    // The target starts with values that differ from the expected ones; otherwise a field the
    // reader skipped would still pass. The spare Point is there to be cleared by null="true".
    back->count = 0;
    back->title.clear();
    back->spare = new Point;
    back->weights[0] = back->weights[1] = 0;
    ReadBack(Written(frame.get()), back.get());
    EXPECT_EQ(back->count, 3);
    EXPECT_EQ(back->title, "\xC0 & <\xFF>");
    ASSERT_TRUE(back->origin);
    // Comparing the pointers shows that ref="1" led to the same object and not to an equal copy.
    EXPECT_EQ(back->origin, back->anchor);
    EXPECT_NE(back->origin, frame->origin);
    // Only origin and anchor may hold the Point now. A count above 2 would mean that something
    // from the finished read still keeps it.
    EXPECT_EQ(back->origin->RefCount(), 2);
    EXPECT_EQ(back->origin->x, -2.25);
    EXPECT_EQ(back->origin->y, 1500);
    EXPECT_TRUE(back->spare.IsNull());
    EXPECT_EQ(back->weights[0], 12.5);
    EXPECT_EQ(back->weights[1], 0.001);
}

TEST(XmlTemplates, SelfReferenceAndChainReadBack)
{
    Ptr<Node> head(new Node);
    head->n = 1;
    head->next = new Node;
    head->next->n = 2;
    // The second node is written with a reference to an id whose element is still open, so the
    // reader must know the object before it has finished reading its fields.
    head->next->next = head->next;  // the second node points at itself

    Ptr<Node> back(new Node);
    ReadBack(Written(head.get()), back.get());
    EXPECT_EQ(back->n, 1);
    ASSERT_TRUE(back->next);
    EXPECT_EQ(back->next->n, 2);
    EXPECT_EQ(back->next->next, back->next);

    // Both the original and the copy contain the cycle. Without these two lines the second node of
    // each chain would never be freed.
    back->next->next = nullptr;
    head->next->next = nullptr;
}

TEST(XmlTemplates, VectorAndMatrixReadBack)
{
    Ptr<Vector> vector(new Vector(3, 0));
    vector->SetAt(0, 1.5);
    vector->SetAt(2, -3.5);
    // The target is longer than the source and filled with 9, so the read must both shrink it to 3
    // and overwrite element 1 with the stored 0.
    Ptr<Vector> vectorBack(new Vector(5, 9));
    ReadBack(Written(vector.get(), ""), vectorBack.get());
    ASSERT_EQ(vectorBack->Size(), 3u);
    EXPECT_EQ(vectorBack->GetAt(0), 1.5);
    EXPECT_EQ(vectorBack->GetAt(1), 0);
    EXPECT_EQ(vectorBack->GetAt(2), -3.5);

    Ptr<Matrix> matrix(new Matrix(2, 3));
    for (ULong r = 0; r < 2; ++r)
        for (ULong c = 0; c < 3; ++c) matrix->SetAt(r, c, r * 3 + c + 0.25);
    // A failed ASSERT returns from this lambda only, not from the test. The size checks come first
    // so that GetAt is not called outside a matrix of the wrong shape.
    auto same = [&](const Matrix& m) {
        ASSERT_EQ(m.Rows(), 2u);
        ASSERT_EQ(m.Cols(), 3u);
        for (ULong r = 0; r < 2; ++r)
            for (ULong c = 0; c < 3; ++c) EXPECT_EQ(m.GetAt(r, c), r * 3 + c + 0.25) << r << "," << c;
    };
    Ptr<Matrix> matrixBack(new Matrix);
    ReadBack(Written(matrix.get(), ""), matrixBack.get());
    same(*matrixBack);

    // Held by reference, the matrix is made from its type id.
    Ptr<MatrixHolder> holder(new MatrixHolder);
    holder->m = matrix;
    // The new holder's m is null, so the reader has no matrix to fill and must create one.
    Ptr<MatrixHolder> holderBack(new MatrixHolder);
    ReadBack(Written(holder.get()), holderBack.get());
    ASSERT_TRUE(holderBack->m);
    same(*holderBack->m);

    // An empty matrix empties the one read into.
    ReadBack(Written(Ptr<Matrix>(new Matrix).get(), ""), matrixBack.get());
    // matrixBack still held the 2 by 3 matrix from the earlier read, so zero here shows that the
    // old contents were dropped.
    EXPECT_EQ(matrixBack->Rows(), 0u);
    EXPECT_EQ(matrixBack->Size(), 0u);
}
