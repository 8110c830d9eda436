/*
 * Checks that packed planes survive being written to XML and read back, including the links
 * between them. The helpers build free boxes and fill planes with real placements, then a shelf
 * document carries the planes through a write and a read into a second shelf. One test compares
 * links, placements, measures and outlines with the source planes. The other feeds in two planes
 * that rest on each other and expects a warning and a cut link.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "engine/creator.h"
#include "io/xml.h"
#include "pack3d/plane.h"
#include "pack3d/plane_set_element.h"
#include "placement/box_impl.h"
#include "placement/geo_fakes.h"
#include "support/model_xml.h"
#include "support/recording_logger.h"

namespace {

using namespace geo_test;

// A document that holds planes, as a result holds its packed sets.
class PlaneShelf : public virtual KESL::IStorage {
public:
    static std::string TypeId() { return "PlaneShelf"; }
    std::string ClassName() const override { return TypeId(); }

    // Order matters: the tests match planes read back to their sources by position in this list.
    std::list<Ptr<PlaneImpl>> planes;

    KESL_STORAGE_BEGIN(PlaneShelf, KESL::IStorage)
    KESL_FIELD_LIST(planes)
    KESL_STORAGE_END()
};

using testsupport::ReadInto;
using testsupport::Written;

Ptr<tBoxImpl<3>> FreeBox(ULong l, ULong w, ULong h, const P3& at = P3())
{
    Ptr<tBoxImpl<3>> box(new tBoxImpl<3>);
    box->pos_value = at;
    box->size_value = {l, w, h};
    return box;
}

// At the first corner that takes it, as the flat packing would try them.
void Put(PlaneImpl& plane, ULong l, ULong w, ULong h)
{
    const Ptr<IItem2d> element(new PlaneSet3dElement(Box(l, w, h), 2));
    const ULong corners = static_cast<ULong>(plane.point_list1.size() + plane.point_list2.size());
    for (ULong corner = 0; corner < corners; ++corner) {
        if (const Ptr<IPackArea2d> candidate = plane.MakeCandidate(corner, element, 0, 0)) {
            plane.Commit(*candidate);
            return;
        }
    }
    ADD_FAILURE() << l << " x " << w << " placed nowhere";
}

// Turns each point into "x,y" text, so outlines compare by value and a mismatch prints readable
// coordinates. The line must not be null.
std::vector<std::string> Points(const Polyline2d* line)
{
    std::vector<std::string> out;
    for (const OutlinePoint& p : *line) out.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
    return out;
}

TEST(PlaneXmlTest, StackAndNeighbourReadBackAsWritten)
{
    const Ptr<PlaneImpl> floor(new PlaneImpl(Ptr<IBox>(FreeBox(10, 5, 100)), -1.0, Ptr<IPlane>()));
    Put(*floor, 4, 5, 30);
    Put(*floor, 3, 2, 20);
    const Ptr<PlaneImpl> middle(new PlaneImpl(Ptr<IPlane>(floor), -1.0, Ptr<IPlane>()));
    Put(*middle, 4, 5, 10);
    const Ptr<PlaneImpl> top(new PlaneImpl(Ptr<IPlane>(middle), -1.0, Ptr<IPlane>()));
    Put(*top, 2, 5, 10);
    // Starts at x = 7 and is 3 long, so it ends at 10, the far end of the floor's box. The floor
    // is its border plane, not its bottom.
    const Ptr<PlaneImpl> beside(new PlaneImpl(Ptr<IBox>(FreeBox(3, 5, 100, P3(7, 0, 0))), -1.0, Ptr<IPlane>(floor)));
    Put(*beside, 3, 2, 5);

    const Ptr<PlaneShelf> shelf(new PlaneShelf);
    // Deliberately not bottom-up: top comes before the middle and floor it rests on, so links must
    // resolve whatever the list order.
    shelf->planes = {top, beside, floor, middle};
    const Ptr<PlaneShelf> back(new PlaneShelf);
    const Ptr<RecordingLogger> log = ReadInto(Written(*shelf), *back);
    EXPECT_TRUE(log->calls.empty()) << ::testing::PrintToString(log->calls);

    ASSERT_EQ(back->planes.size(), 4u);
    const std::vector<Ptr<PlaneImpl>> read(back->planes.begin(), back->planes.end());
    // These compare pointers, not contents: a plane reached through a link must be the same object
    // as its list entry, not an equal copy. Indexes follow the shelf: 0 top, 1 beside, 2 floor, 3
    // middle.
    EXPECT_TRUE(read[0]->GetBottom() == read[3]);
    EXPECT_TRUE(read[3]->GetBottom() == read[2]);
    EXPECT_TRUE(read[1]->GetBorderPlane() == read[2]);
    EXPECT_FALSE(read[2]->GetBottom());

    auto it = shelf->planes.begin();
    for (const Ptr<PlaneImpl>& got : read) {
        const Ptr<PlaneImpl>& want = *it++;
        SCOPED_TRACE(want->GetLevel());
        ASSERT_EQ(got->size(), want->size());
        // Only the source iterator is tested for the end; the size assertion above keeps the other
        // in range.
        for (auto w = want->begin(), g = got->begin(); w != want->end(); ++w, ++g) {
            EXPECT_EQ((*g)->GetPos(), (*w)->GetPos());
            EXPECT_EQ((*g)->GetCrank(), (*w)->GetCrank());
        }
        EXPECT_EQ(got->GetLevel(), want->GetLevel());
        EXPECT_EQ(got->UsedHeight(), want->UsedHeight());
        EXPECT_EQ(got->FreeHeight(), want->FreeHeight());
        EXPECT_EQ(got->GetSquare(), want->GetSquare());
        EXPECT_EQ(Points(got->GetOutline()), Points(want->GetOutline()));
        EXPECT_EQ(Points(got->GetFarBoundary()), Points(want->GetFarBoundary()));
        EXPECT_EQ(Points(got->GetBaseOutline()), Points(want->GetBaseOutline()));
    }
}

TEST(PlaneXmlTest, PlanesLyingOnEachOtherAreCutAndReported)
{
    const Ptr<PlaneImpl> a(new PlaneImpl(Ptr<IBox>(FreeBox(10, 5, 100)), -1.0, Ptr<IPlane>()));
    const Ptr<PlaneImpl> b(new PlaneImpl(Ptr<IPlane>(a), -1.0, Ptr<IPlane>()));
    // Closes the ring: a lies on b and b lies on a.
    a->bottom_plane = b;
    const Ptr<PlaneShelf> shelf(new PlaneShelf);
    shelf->planes = {a};
    const std::string text = Written(*shelf);
    // The text is already taken, so the ring can be opened; otherwise a and b would keep each
    // other alive after the test.
    a->bottom_plane = nullptr;

    const Ptr<PlaneShelf> back(new PlaneShelf);
    const Ptr<RecordingLogger> log = ReadInto(text, *back);
    const std::string failed = "W:StorageInitError:Initialization error for storage \"PlaneImpl\".";
    EXPECT_NE(std::find(log->calls.begin(), log->calls.end(), failed), log->calls.end())
        << ::testing::PrintToString(log->calls);
    ASSERT_EQ(back->planes.size(), 1u);
    const Ptr<PlaneImpl> read = back->planes.front();
    ASSERT_TRUE(read);
    const Ptr<IPlane> under = read->GetBottom();
    ASSERT_TRUE(under);
    // The chain read back is a, then b, then nothing: the link from b back to a is the one
    // dropped.
    EXPECT_FALSE(under->GetBottom());
    EXPECT_EQ(read->GetLevel(), 0);
    EXPECT_EQ(read->FreeHeight(), 0u);
}

}  // namespace
