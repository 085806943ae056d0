// The exported node hierarchy, evaluated at several frames as a viewer evaluates it, puts the
// claw and the camera where Korvel's own drawing puts them: the claw's frame as OpenGL holds it
// after the arm has drawn, the camera as the view camera is given it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "animationSession.h"
#include "cameraModel.h"
#include "drawState.h"
#include "glTestWindow.h"
#include "gltfFile.h"
#include "gltfWriter.h"
#include "scene.h"
#include "tempFolder.h"

namespace {

constexpr float TOLERANCE = 1e-4f;

Vec3 apply(const Mat4& m, const Vec3& p) {
    const Vec4 r = m * Vec4(p.x, p.y, p.z, 1);
    return {r.x, r.y, r.z};
}
Vec3 column(const Mat4& m, int j) {
    return {m(0, j), m(1, j), m(2, j)};
}
void expectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, TOLERANCE) << what;
    EXPECT_NEAR(a.y, b.y, TOLERANCE) << what;
    EXPECT_NEAR(a.z, b.z, TOLERANCE) << what;
}

}  // namespace

TEST(GltfPose, ClawAndCameraMatchTheDrawingAtSeveralFrames) {
    GlTestWindow window(64, 64);
    DrawState::instance()->showMarkers = false;
    for (const char* script : {"armReach.ani", "cameraOrbit.ani", "turretSwing.ani"}) {
        for (const char* extension : {".glb", ".gltf"}) {
            SCOPED_TRACE(std::string(script) + " as " + extension);
            TempFolder dir;
            AnimationSession session;
            const Result loaded = session.load(std::string(KORVEL_BIN_DIR) + "/samples/" + script);
            ASSERT_TRUE(loaded) << loaded.reason;
            auto* camera = dynamic_cast<SimpleCameraModel*>(session.camera());
            ASSERT_NE(camera, nullptr);
            const std::string file = (dir / (std::string("pose") + extension)).string();
            ASSERT_TRUE(
                writeGltf({session.scene(), *camera, session.animation().model()}, file).ok);
            const GltfFile gltf = GltfFile::read(file);
            const int claw = gltf.node("Claw"), eye = gltf.node("Default Camera");

            const int last = session.lastFrame();
            ASSERT_GT(last, 10);
            for (int k : {0, 1, last / 3, last / 2 + 1, last - 1, last}) {
                SCOPED_TRACE("frame " + std::to_string(k));
                const float t = session.frameTime(k);
                session.animation().setTime(t);

                // The arm leaves the claw's frame on the model-view matrix.
                window.use();
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                session.scene().arm.draw();
                const Mat4 drawn = readGLMatrix(GL_MODELVIEW_MATRIX);
                const Mat4 exported = gltf.world(claw, t);
                for (int i = 0; i < 12; ++i) EXPECT_NEAR(exported[i], drawn[i], TOLERANCE) << i;
                expectNear(apply(exported, clawTip()), apply(drawn, clawTip()), "claw tip");

                // The camera at the eye, looking down its -z at the look-at point, +y up.
                Vec3 eyePoint, lookAt, up;
                float fov;
                camera->getView(eyePoint, lookAt, up, fov);
                const Mat4 view = gltf.world(eye, t);
                Vec3 back = eyePoint - lookAt;
                back.normalize();
                Vec3 upright = up - back * dot(up, back);
                upright.normalize();
                expectNear(column(view, 3), eyePoint, "camera position");
                expectNear(column(view, 2), back, "camera looks along -z");
                expectNear(column(view, 1), upright, "camera up");
            }
        }
    }
}
