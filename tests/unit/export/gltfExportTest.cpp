// The glTF export read back as a viewer reads it: the arm's hierarchy, meshes and colours, the
// camera and lights, which transforms get animation channels, and the command line's failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "animationSession.h"
#include "cameraModel.h"
#include "curve.h"
#include "gltfFile.h"
#include "gltfWriter.h"
#include "korvelCli.h"
#include "scene.h"
#include "tempFolder.h"

namespace fs = std::filesystem;

namespace {

// Sample scripts are read from the samples folder under the build directory given by
// KORVEL_BIN_DIR.
std::string sample(const std::string& name) {
    return std::string(KORVEL_BIN_DIR) + "/samples/" + name;
}

// Curves of the session bound to the property at this path of the curves tree.
Curve* curveAt(AnimationSession& session, const std::string& path) {
    // Curve paths are listed in the same order as the animation's curves, so a path's index is its
    // curve's index; an unknown path gives null.
    const std::vector<std::string> paths = session.curvePaths();
    const auto found = std::find(paths.begin(), paths.end(), path);
    if (found == paths.end()) return nullptr;
    return session.animation().curve(static_cast<int>(found - paths.begin()));
}

GltfFile exported(AnimationSession& session, const fs::path& file) {
    // The writer takes a SimpleCameraModel, so the session camera is cast down before the scene,
    // curves model, frame rate and movie size go to writeGltf.
    auto* camera = dynamic_cast<SimpleCameraModel*>(session.camera());
    EXPECT_NE(camera, nullptr);
    const Result result =
        writeGltf({session.scene(), *camera, session.animation().model(),
                   session.animation().framesPerSecond(), session.animation().movieWidth(),
                   session.animation().movieHeight()},
                  file);
    EXPECT_TRUE(result.ok) << result.message();
    // The file is read back from disk, so every check sees what a viewer would read.
    return GltfFile::read(file.string());
}

std::string childNames(const GltfFile& f, int node) {
    std::string names;
    const JsonValue& n = f.json["nodes"][node];
    // Children are joined with commas in file order; a node without a children key gives an empty
    // string.
    if (!n.has("children")) return names;
    for (const JsonValue& c : n["children"].items)
        names += (names.empty() ? "" : ",") + f.json["nodes"][c.integer()]["name"].text;
    return names;
}

// The animated (node name/path) pairs of the file.
std::set<std::string> channels(const GltfFile& f) {
    // Only the first animation is read; each channel becomes "node name/path", such as
    // "Turret/rotation", so comparing sets ignores channel order.
    std::set<std::string> out;
    if (!f.json.has("animations")) return out;
    for (const JsonValue& c : f.json["animations"][0]["channels"].items)
        out.insert(f.json["nodes"][c["target"]["node"].integer()]["name"].text + "/" +
                   c["target"]["path"].text);
    return out;
}

std::vector<double> numbers(const JsonValue& array) {
    std::vector<double> out;
    for (const JsonValue& v : array.items) out.push_back(v.number);
    return out;
}

int run(std::vector<std::string> args, std::string& errText) {
    // argv[0] is the program name, which also starts each error line; argv points into args, which
    // lives until the call returns, and only the error stream is handed back.
    args.insert(args.begin(), "korvel-cli");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int status = runCli(static_cast<int>(argv.size()), argv.data(), out, err);
    errText = err.str();
    return status;
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    // Sorted so that listings compare without depending on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(GltfExport, TheArmIsAHierarchyOfItsPartsWithTheirPiecesMeshesAndColours) {
    TempFolder dir;
    // A session with no script loaded is exported as it starts.
    AnimationSession session;
    const GltfFile f = exported(session, dir / "arm.glb");

    EXPECT_EQ(f.json["asset"]["version"].text, "2.0");
    EXPECT_EQ(childNames(f, f.node("Wheeled Base")),
              "Wheel 1,Wheel 2,Wheel 3,Wheel 4,Base Body,Turret");
    EXPECT_EQ(childNames(f, f.node("Turret")), "Turret Body,Cabin,Exhaust Pipe,Lower Arm");
    EXPECT_EQ(childNames(f, f.node("Lower Arm")), "Lower Arm Segment,Upper Arm");
    EXPECT_EQ(childNames(f, f.node("Upper Arm")), "Upper Arm Segment,Claw");
    EXPECT_EQ(childNames(f, f.node("Claw")), "Scoop");
    std::set<std::string> roots;
    for (const JsonValue& r : f.json["scenes"][0]["nodes"].items)
        roots.insert(f.json["nodes"][r.integer()]["name"].text);
    EXPECT_EQ(roots, (std::set<std::string>{"Floor", "Wheeled Base", "Default Camera",
                                            "Point Light", "Directional Light"}));

    // Colours are the drawing's diffuse colours; the floor is unlit, as it is drawn.
    const struct {
        const char* node;
        float r, g, b;
        bool unlit;
    } colours[] = {{"Floor", 0.65f, 0.45f, 0.2f, true},
                   {"Wheel 3", 0.25f, 0.25f, 0.25f, false},
                   {"Base Body", 0.25f, 0.25f, 0.25f, false},
                   {"Turret Body", 0.85f, 0.75f, 0.25f, false},
                   {"Cabin", 0.15f, 0.15f, 0.65f, false},
                   {"Exhaust Pipe", 0.65f, 0.65f, 0.65f, false},
                   {"Upper Arm Segment", 0.85f, 0.75f, 0.25f, false},
                   {"Scoop", 0.25f, 0.25f, 0.85f, false}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.node);
        // Each node's mesh leads to the material of its first primitive, whose baseColorFactor
        // holds the colour; unlit is read from the KHR_materials_unlit extension.
        const JsonValue& mesh = f.json["meshes"][f.json["nodes"][f.node(c.node)]["mesh"].integer()];
        const JsonValue& material =
            f.json["materials"][mesh["primitives"][0]["material"].integer()];
        const std::vector<double> colour =
            numbers(material["pbrMetallicRoughness"]["baseColorFactor"]);
        EXPECT_NEAR(colour[0], c.r, 1e-6);
        EXPECT_NEAR(colour[1], c.g, 1e-6);
        EXPECT_NEAR(colour[2], c.b, 1e-6);
        EXPECT_EQ(material.has("extensions") && material["extensions"].has("KHR_materials_unlit"),
                  c.unlit);
    }

    // Medium quality: 20 slices, each a side quadrilateral and two cap triangles.
    const JsonValue& wheel = f.json["meshes"][f.json["nodes"][f.node("Wheel 1")]["mesh"].integer()];
    // Positions are not indexed: 20 side quadrilaterals of two triangles each plus 20 x 2 cap
    // triangles make 80 triangles, or 240 vertices.
    EXPECT_EQ(
        f.json["accessors"][wheel["primitives"][0]["attributes"]["POSITION"].integer()]["count"]
            .integer(),
        (20 * 2 + 20 * 2) * 3);

    // Every mesh: unit normals, each triangle wound counter-clockwise towards its normals.
    for (const JsonValue& mesh : f.json["meshes"].items) {
        SCOPED_TRACE(mesh["name"].text);
        const JsonValue& attributes = mesh["primitives"][0]["attributes"];
        const std::vector<float> p = f.floats(attributes["POSITION"].integer());
        const std::vector<float> n = f.floats(attributes["NORMAL"].integer());
        ASSERT_EQ(p.size(), n.size());
        ASSERT_GT(p.size(), 0u);
        // Every nine floats make one triangle; the cross product of its edges points out of its
        // counter-clockwise side, so a positive dot product with each vertex normal confirms the
        // winding.
        for (size_t v = 0; v < p.size(); v += 9) {
            const Vec3 a(p[v], p[v + 1], p[v + 2]), b(p[v + 3], p[v + 4], p[v + 5]),
                c(p[v + 6], p[v + 7], p[v + 8]);
            const Vec3 face = cross(b - a, c - a);
            for (int k = 0; k < 3; ++k) {
                const Vec3 normal(n[v + 3 * k], n[v + 3 * k + 1], n[v + 3 * k + 2]);
                EXPECT_NEAR(normal.length(), 1.0f, 1e-5f);
                EXPECT_GT(dot(face, normal), 0.0f) << "triangle " << v / 9;
            }
        }
    }
    // The floor is the flat 15 x 15 square at y = 0, seen from above and below.
    const JsonValue& floor = f.json["meshes"][f.json["nodes"][f.node("Floor")]["mesh"].integer()];
    const JsonValue& floorPositions =
        f.json["accessors"][floor["primitives"][0]["attributes"]["POSITION"].integer()];
    EXPECT_EQ(numbers(floorPositions["min"]), (std::vector<double>{-7.5, 0, -7.5}));
    EXPECT_EQ(numbers(floorPositions["max"]), (std::vector<double>{7.5, 0, 7.5}));
    // Twelve vertices are four triangles: the square drawn twice facing up and twice facing down.
    EXPECT_EQ(floorPositions["count"].integer(), 12);
}

TEST(GltfExport, TheCameraAndTheLightsComeFromTheDefaultCameraAndTheLightProperties) {
    TempFolder dir;
    AnimationSession session;
    // An 800 x 400 movie must give an aspect ratio of 2, and the 40 degree field of view is stored
    // in radians as glTF requires.
    session.animation().setMovieSize(800, 400);
    const GltfFile f = exported(session, dir / "view.gltf");

    const JsonValue& camera =
        f.json["cameras"][f.json["nodes"][f.node("Default Camera")]["camera"].integer()];
    EXPECT_EQ(camera["type"].text, "perspective");
    EXPECT_NEAR(camera["perspective"]["yfov"].number, 40 * M_PI / 180, 1e-6);
    EXPECT_NEAR(camera["perspective"]["aspectRatio"].number, 2.0, 1e-6);

    const JsonValue& lights = f.json["extensions"]["KHR_lights_punctual"]["lights"];
    // A node points to its light by index into the file's KHR_lights_punctual list.
    auto lightOf = [&](const char* name) -> const JsonValue& {
        return lights[f.json["nodes"][f.node(name)]["extensions"]["KHR_lights_punctual"]["light"]
                          .integer()];
    };
    EXPECT_EQ(lightOf("Point Light")["type"].text, "point");
    EXPECT_EQ(numbers(lightOf("Point Light")["color"]), (std::vector<double>{1, 0.5, 0.5}));
    EXPECT_EQ(lightOf("Directional Light")["type"].text, "directional");
    EXPECT_EQ(numbers(lightOf("Directional Light")["color"]), (std::vector<double>{0, 0.5, 0.5}));
    // The point light stands where it is; the directional one shines along -(5, 5, 5).
    const Mat4 point = f.world(f.node("Point Light"), 0);
    // The world matrix at time 0 holds the translation in column 3.
    EXPECT_NEAR(point(0, 3), -5, 1e-6);
    EXPECT_NEAR(point(1, 3), 5, 1e-6);
    EXPECT_NEAR(point(2, 3), 5, 1e-6);
    const Mat4 sun = f.world(f.node("Directional Light"), 0);
    // glTF directional lights shine along their node's local -Z, so a third column of (1, 1, 1) /
    // sqrt 3 means light travelling along -(5, 5, 5).
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(sun(i, 2), 1 / std::sqrt(3.0), 1e-6) << i;
}

// Only what changes gets a channel, sampled at every frame k / fps over the whole animation.
TEST(GltfExport, ChannelsDriveExactlyTheTransformsThatChange) {
    // Each case moves one curve and expects channels only on the transforms it drives; for
    // example, base height moves the turret's pieces and the lower arm, while colour and
    // field-of-view curves give no channel.
    const struct {
        const char* name;
        const char* curve;  // path of the one curve that moves, or none
        std::set<std::string> channels;
    } cases[] = {
        {"nothing moves", nullptr, {}},
        {"turret turns", "Robot Arm/base rotation (theta)", {"Turret/rotation"}},
        {"lower arm grows",
         "Robot Arm/lower arm length (h2)",
         {"Lower Arm Segment/scale", "Upper Arm/translation"}},
        {"turret rises",
         "Robot Arm/base height (h1)",
         {"Turret Body/scale", "Cabin/translation", "Cabin/scale", "Exhaust Pipe/translation",
          "Exhaust Pipe/scale", "Lower Arm/translation"}},
        {"camera orbits",
         "Default Camera/Azimuth",
         {"Default Camera/translation", "Default Camera/rotation"}},
        {"point light moves", "Point Light/Light X", {"Point Light/translation"}},
        {"sun turns", "Directional Light/Light Y", {"Directional Light/rotation"}},
        // Left out: a colour or a field of view that changes.
        {"colour changes", "Point Light/Diffuse/Red", {}},
        {"field of view changes", "Default Camera/Field of View", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        AnimationSession session;
        // Each case gets a fresh 2 s session; the curve gets one key at its start value v at time
        // 0 and another at v * 0.5 + 0.3 at 1 s.
        session.animation().setMovieLength(2.0f);
        if (c.curve) {
            Curve* curve = curveAt(session, c.curve);
            ASSERT_NE(curve, nullptr);
            const float v = curve->valueAt(0);
            curve->addControlPoint({0.0f, v});
            curve->addControlPoint({1.0f, v * 0.5f + 0.3f});
        }
        const GltfFile f = exported(session, dir / "moves.glb");
        EXPECT_EQ(channels(f), c.channels);
        // With no channel the file has no animations and no samples to check.
        if (!f.json.has("animations")) continue;
        const JsonValue& sampler = f.json["animations"][0]["samplers"][0];
        EXPECT_EQ(sampler["interpolation"].text, "LINEAR");
        const std::vector<float> times = f.floats(sampler["input"].integer());
        ASSERT_EQ(times.size(), 49u);  // 2 s at 24 frames a second, both ends included
        // Sample times are compared exactly with k / 24 as a float.
        for (size_t k = 0; k < times.size(); ++k) EXPECT_EQ(times[k], k / 24.0f);
    }
}

TEST(GltfExport, TheGltfFormPointsToItsBufferBesideIt) {
    TempFolder dir;
    AnimationSession session;
    // A loaded sample is exported under a name with a space, to see how the buffer is referenced.
    const Result loaded = session.load(sample("turretSwing.ani"));
    ASSERT_TRUE(loaded) << loaded.reason;
    const GltfFile text = exported(session, dir / "my arm.gltf");
    // The .gltf form refers to its buffer by a percent-encoded relative URI and writes it beside
    // the JSON; the .glb form has no URI, and both carry the same binary bytes.
    EXPECT_EQ(text.json["buffers"][0]["uri"].text, "my%20arm.bin");
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"my arm.bin", "my arm.gltf"}));
    const GltfFile binary = exported(session, dir / "my arm.glb");
    EXPECT_FALSE(binary.json["buffers"][0].has("uri"));
    EXPECT_EQ(binary.bin, text.bin);
}

// ---- The command -----------------------------------------------------------------------

TEST(GltfCommand, WritesEitherFormAndSaysWhatIsLeftOut) {
    TempFolder dir;
    // The extension is matched without regard to case: "b.GLTF" still writes its buffer as b.bin.
    for (const char* name : {"a.glb", "b.GLTF"}) {
        std::string err;
        EXPECT_EQ(run({"gltf", sample("armReach.ani"), "--output", (dir / name).string()}, err), 0)
            << err;
        // Success still prints exactly one line, the notice of what the export leaves out.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("particles, a changing field of view and changing light colours are "
                           "left out"),
                  std::string::npos)
            << err;
    }
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"a.glb", "b.GLTF", "b.bin"}));
}

TEST(GltfCommand, BadInputGivesOneLineNamingTheFileAndLeavesNothing) {
    TempFolder dir;
    const std::string script = sample("armReach.ani");
    // The setup creates each failure: a folder with read and execute but no write permission, a
    // folder named like the buffer a .gltf would need, and a file that is not a script.
    fs::create_directory(dir / "locked");
    chmod((dir / "locked").c_str(), 0500);
    fs::create_directory(dir / "taken.bin");  // a .gltf whose .bin cannot be written
    { std::ofstream(dir / "refused.ani") << "not a script\n"; }
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string named, reason;
    } cases[] = {
        {"missing script",
         {"gltf", (dir / "none.ani").string(), "--output", (dir / "x.glb").string()},
         (dir / "none.ani").string(),
         ""},
        {"refused script",
         {"gltf", (dir / "refused.ani").string(), "--output", (dir / "x.glb").string()},
         (dir / "refused.ani").string(),
         ""},
        {"unknown extension",
         {"gltf", script, "--output", (dir / "x.obj").string()},
         (dir / "x.obj").string(),
         "unknown extension"},
        {"no extension",
         {"gltf", script, "--output", (dir / "x").string()},
         (dir / "x").string(),
         "unknown extension"},
        {"folder is a file",
         {"gltf", script, "--output", (dir / "refused.ani/x.glb").string()},
         (dir / "refused.ani/x.glb").string(),
         "is not a folder"},
        {"folder locked",
         {"gltf", script, "--output", (dir / "locked/x.gltf").string()},
         (dir / "locked/x.bin").string(),
         ""},
        {"buffer is a folder",
         {"gltf", script, "--output", (dir / "taken.gltf").string()},
         (dir / "taken.bin").string(),
         ""},
    };
    // Permission bits do not bind the root user, so the locked case is skipped then.
    if (geteuid() == 0) GTEST_LOG_(INFO) << "running as root: the locked folder is writable";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (geteuid() == 0 && std::string(c.name) == "folder locked") continue;
        std::string err;
        // Every failure exits with 1 and prints one error line that starts with the program and
        // the named file; an empty reason matches any text.
        EXPECT_EQ(run(c.args, err), 1);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // In the locked case the named file is x.bin, not x.gltf.
        EXPECT_EQ(err.rfind("korvel-cli: " + c.named + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        // The folder must hold only the setup's entries, so a failed run leaves no partial output.
        EXPECT_EQ(filesIn(dir.path()),
                  (std::vector<std::string>{"locked", "refused.ani", "taken.bin"}));
        EXPECT_TRUE(fs::is_empty(dir / "locked"));
    }
    chmod((dir / "locked").c_str(), 0700);
}

TEST(GltfCommand, UsageErrors) {
    std::string err;
    // Usage errors exit with 2: a missing --output, a missing script and an unknown option; each
    // run overwrites err.
    EXPECT_EQ(run({"gltf", sample("armReach.ani")}, err), 2);
    EXPECT_NE(err.find("--output"), std::string::npos);
    EXPECT_EQ(run({"gltf", "--output", "x.glb"}, err), 2);
    EXPECT_NE(err.find("no script file"), std::string::npos);
    EXPECT_EQ(run({"gltf", "a.ani", "--frames", "3", "--output", "x.glb"}, err), 2);
    EXPECT_NE(err.find("unknown option '--frames'"), std::string::npos);
}
