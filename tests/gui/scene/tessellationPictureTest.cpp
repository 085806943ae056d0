// The scene's cylinders are drawn with one stack per side; the picture must stay what the finer
// tessellation (as many stacks as slices) drew. (The caps, one loop each, are compared with GLU's
// disks in the primitives' tests.)
#include <GL/glu.h>
#include <dlfcn.h>

#include <cstdlib>

#include "sceneFixture.h"

// ---- The finer tessellation, for the reference frames ----------------------------
// This stands in for GLU's cylinder in this test program: it passes every call on, and while
// `fine` is set it asks for as many stacks as slices, as drawing did before.
namespace {
bool fine = false;
template <typename F>
F glu(const char* name) {
    static void* library = dlopen("libGLU.so.1", RTLD_NOW | RTLD_GLOBAL);
    return reinterpret_cast<F>(dlsym(library, name));
}
int stacksCalls = 0;
}  // namespace

extern "C" void gluCylinder(GLUquadric* q, GLdouble base, GLdouble top, GLdouble height,
                            GLint slices, GLint stacks) {
    static auto real =
        glu<void (*)(GLUquadric*, GLdouble, GLdouble, GLdouble, GLint, GLint)>("gluCylinder");
    ++stacksCalls;
    real(q, base, top, height, slices, fine ? slices : stacks);
}

// A byte may differ by one where per-vertex lighting of the point light is interpolated over a
// long side instead of short ones, and a pixel whose centre lies on an edge where two surfaces
// meet may go to the other surface now that the triangles are split differently (one such pixel
// at the poorest quality). So: at most one byte in ten thousand differs, and at most one pixel
// (three bytes) by more than one.
TEST_F(SceneView, OneStackDrawsTheFinerTessellationsPicture) {
    for (int quality : {HIGH, MEDIUM, LOW, POOR}) {
        SCOPED_TRACE(quality);
        DrawState::instance()->setQuality(quality);
        stacksCalls = 0;
        const Frame drawn = frame();
        ASSERT_GT(stacksCalls, 0) << "the scene's cylinders come through GLU";
        fine = true;
        const Frame reference = frame();
        fine = false;
        ASSERT_EQ(drawn.rgb.size(), reference.rgb.size());
        size_t differing = 0, large = 0;
        for (size_t i = 0; i < drawn.rgb.size(); ++i) {
            const int d = std::abs(drawn.rgb[i] - reference.rgb[i]);
            differing += d != 0;
            large += d > 1;
        }
        EXPECT_GT(reference.litCount(), Frame::W * Frame::H / 20);
        EXPECT_LE(differing, drawn.rgb.size() / 10000);
        EXPECT_LE(large, 3u);
    }
}
