/*
 * Checks which GL layer the current thread gets from GL() and what RecordingGl, the fake used by
 * the drawing tests, reports. With nothing installed, GL() still gives a usable layer whose calls
 * answer zero, false or the identity. GLInstall objects nest like scopes, each putting back the
 * layer it replaced.
 */
#include <gtest/gtest.h>

#include <thread>

#include "render/gl_layer.h"
#include "support/recording_gl.h"

namespace {

using namespace KESL;
using namespace KESL::Q6D;
using testsupport::RecordingGl;

TEST(GLLayerTest, WithoutALayerNothingIsMade)
{
    IGLLayer& gl = GL();
    EXPECT_EQ(gl.NewQuadric(), 0u);
    EXPECT_EQ(gl.GenLists(256), 0u);
    double wx = 7;
    double wy = 7;
    double wz = 7;
    EXPECT_FALSE(gl.Project(0, 0, 0, RecordingGl::Identity(), RecordingGl::Identity(), {0, 0, 10, 10}, wx, wy, wz));
    EXPECT_EQ(gl.GetMatrix(GLMatrixMode::Projection), RecordingGl::Identity());
    GLGlyphMetrics metrics[2];
    EXPECT_FALSE(gl.UseFontOutlines(0, 2, 1, 0.0f, 0.001f, metrics));
}

TEST(GLLayerTest, InstalledForTheThreadUntilTheInstallEnds)
{
    RecordingGl outer;
    RecordingGl inner;
    IGLLayer* const none = &GL();
    {
        GLInstall a(outer);
        EXPECT_EQ(&GL(), &outer);
        {
            GLInstall b(inner);
            EXPECT_EQ(&GL(), &inner);
            IGLLayer* seen = nullptr;
            // Written before join returns and read after it, so seen needs no lock. The new thread
            // gets the fallback layer although two installs are open here.
            std::thread([&seen] { seen = &GL(); }).join();
            EXPECT_EQ(seen, none);
        }
        EXPECT_EQ(&GL(), &outer);
    }
    EXPECT_EQ(&GL(), none);
}

// Drawing tests lean on the fake to notice broken nesting.
TEST(GLLayerTest, TheRecordingLayerNotesMisuse)
{
    RecordingGl gl;
    gl.Begin(GLPrimitive::Lines);
    gl.Begin(GLPrimitive::Quads);
    gl.GetViewport();
    // The faulty second Begin still counts as open, so two Ends match and the third alone is the
    // error.
    gl.End();
    gl.End();
    gl.End();
    gl.PushMatrix();
    gl.PopMatrix();
    gl.PopMatrix();
    gl.DeleteQuadric(5);
    EXPECT_EQ(gl.errors, (std::vector<std::string>{"Begin inside a primitive", "state query inside a primitive",
                                                   "End without Begin", "PopMatrix with nothing pushed",
                                                   "DeleteQuadric of no live quadric"}));
    EXPECT_EQ(gl.open_primitives, 0);
    EXPECT_EQ(gl.open_pushes, 0);
    EXPECT_EQ(gl.Count("End"), 3u);
}

}  // namespace
