// Exporting the initial scene as a ".ray" file: one direct frame between openRayFile and
// closeRayFile, as the "Save Raytracer File" command runs it.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "sceneFixture.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads a transform block's sixteen numbers, row by row; false when the text is not one.
bool parseTransform(const std::string& block, double m[16]) {
    return std::sscanf(block.c_str(),
                       "transform(\n\t(%lf, %lf, %lf, %lf),\n\t(%lf, %lf, %lf, %lf),\n\t(%lf, %lf, "
                       "%lf, %lf),\n\t(%lf, %lf, %lf, %lf),\n",
                       &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7], &m[8], &m[9], &m[10],
                       &m[11], &m[12], &m[13], &m[14], &m[15]) == 16;
}

void expectMatrix(const double m[16], const std::vector<double>& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], expected[i], 1e-5) << "element " << i;
}

}  // namespace

TEST_F(SceneView, ExportWritesTheCameraAndFiveCylinderRecords) {
    Frame before = frame();
    char name[] = "/tmp/korvelSceneXXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);

    DrawState* state = DrawState::instance();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(state->openRayFile(name));
    view->make_current();
    view->draw();
    EXPECT_TRUE(state->closeRayFile());
    testing::internal::GetCapturedStderr();
    std::string text = readFile(name);
    std::remove(name);

    // Header, then the camera block.
    const std::string header = "JWQ-raytracer 1.0\n\n";
    ASSERT_EQ(text.compare(0, header.size(), header), 0);
    size_t pos = header.size();
    float px, py, pz, lx, ly, lz;
    char aspect[32], fov[32];
    int used = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + pos,
                          "camera {\n\tposition = (%f, %f, %f);\n\tlook_at = (%f, %f, %f);\n"
                          "\taspectratio = %31s\n\tfov = %31[^;]; }\n\n%n",
                          &px, &py, &pz, &lx, &ly, &lz, aspect, fov, &used),
              8);
    ASSERT_GT(used, 0);
    EXPECT_NEAR(px, 0, 1e-5);
    EXPECT_NEAR(py, 10, 1e-4);
    EXPECT_NEAR(pz, 17.3205, 1e-4);
    EXPECT_EQ(lx, 0);
    EXPECT_EQ(ly, 0);
    EXPECT_EQ(lz, 0);
    EXPECT_STREQ(aspect, "1.571429");  // 550 / 350
    EXPECT_STREQ(fov, "40.000000");
    pos += used;

    // Four wheels, then the exhaust pipe, each placed in world coordinates.
    const float grey[4] = {0.25f, 0.25f, 0.25f, 1}, pipe[4] = {0.65f, 0.65f, 0.65f, 1},
                white[4] = {1, 1, 1, 1};
    const std::string wheelRest =
        rayConeText(0.25, 0.4, 0.4) + rayMaterialText(grey, grey, white, 5.5f) + rayCloserText();
    const std::string pipeRest =
        rayConeText(0.8, 0.05, 0.05) + rayMaterialText(pipe, pipe, white, 5.5f) + rayCloserText();
    const double wheels[4][2] = {{1, 0.75}, {1, -1}, {-1, 0.75}, {-1, -1}};
    for (int record = 0; record < 5; ++record) {
        SCOPED_TRACE(testing::Message() << "record " << record);
        size_t end = text.find("capped = true;", pos);
        ASSERT_NE(end, std::string::npos);
        end = text.rfind("cone {", end);
        double m[16];
        ASSERT_TRUE(parseTransform(text.substr(pos, end - pos), m));
        const std::string& rest = record < 4 ? wheelRest : pipeRest;
        ASSERT_EQ(text.compare(end, rest.size(), rest), 0) << text.substr(end, rest.size());
        if (record < 4)
            expectMatrix(m, {1, 0, 0, wheels[record][0], 0, 1, 0, 0.4, 0, 0, 1, wheels[record][1],
                             0, 0, 0, 1});
        else  // on the turret top (1.6), turned to point up
            expectMatrix(m, {1, 0, 0, 0.5, 0, 0, 1, 1.6, 0, -1, 0, 0.6, 0, 0, 0, 1});
        pos = end + rest.size();
    }
    EXPECT_EQ(pos, text.size()) << text.substr(pos);

    // The export leaves nothing behind for the frames after it.
    EXPECT_EQ(frame().differingPixels(before), 0);
}
