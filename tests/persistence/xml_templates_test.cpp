// The writer over classes that declare their fields with the descriptor
// templates, and over the numeric vectors and matrices.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/numeric.h"
#include "persistence/fields.h"
#include "persistence/xml.h"

namespace {

using namespace KESL;

// The two defaults print differently: 0.5 keeps its fraction, while 1500 must come out with no
// decimal point.
struct Point : public virtual IStorage {
    Real x = 0.5;
    Real y = 1500;
    std::string ClassName() const override { return "Point"; }
    KESL_STORAGE_BEGIN(Point, IStorage)
    KESL_FIELD(x)
    KESL_FIELD(y)
    KESL_STORAGE_END()
};

// The descriptor entries below set the order of the output: count, title, the three references,
// then the array. Reordering them changes the expected text.
struct Frame : public virtual IStorage {
    Long count = 3;
    // The ampersand is here to be escaped in the element text.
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

std::string Written(const IStorage* object, const std::string& name = "data")
{
    std::ostringstream out;
    {
        // The inner scope destroys the writer before the stream is read, so closing text written
        // as late as its destructor still reaches the result.
        XML doc(out, name, "1.4", "");
        doc.Write(object);
    }
    return out.str();
}

}  // namespace

TEST(XmlTemplates, FrameAndSharedPoint)
{
    Ptr<Frame> frame(new Frame);
    // Both references get the same Point. The first one met, origin, is written in full and
    // numbered val="1"; anchor then needs just ref="1". The untouched spare stays null and is
    // written as such.
    frame->origin = frame->anchor = new Point;
    EXPECT_EQ(Written(frame.get()),
              "<?xml version=\"1.0\"?>\n"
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
    // An empty name leaves the object attribute out of the root. The vector's own block attributes
    // move up into the root element, with the angle brackets of the class name escaped.
    EXPECT_EQ(Written(vector.get(), ""),
              "<?xml version=\"1.0\"?>\n"
              "<kesl version=\"1.4\" block=\"tVector&lt;Real&gt;\" size=\"3\" etype=\"Real\">\n"
              "  <element>1.5</element>\n"
              "  <element>2.5</element>\n"
              "  <element>3.5</element>\n"
              "</kesl>\n");

    Ptr<Matrix> matrix(new Matrix(2, 3));
    // Each value tells its cell: row 1, column 0 gives 1 * 3 + 0 + 0.25 = 3.25. A writer that
    // mixed up rows and columns would show at once.
    for (ULong r = 0; r < 2; ++r)
        for (ULong c = 0; c < 3; ++c) matrix->SetAt(r, c, r * 3 + c + 0.25);
    EXPECT_EQ(Written(matrix.get(), ""),
              "<?xml version=\"1.0\"?>\n"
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

    // A default matrix has no rows, so the root closes itself right after size="0", with no etype.
    Ptr<Matrix> empty(new Matrix);
    EXPECT_NE(Written(empty.get(), "").find("block=\"tMatrix&lt;Real&gt;\" size=\"0\"/>"), std::string::npos);
}
