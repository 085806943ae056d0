/*
 * Exports the robot arm, the default camera and the two lights as a glTF 2.0 document. The
 * document is either text with a separate buffer file or a single binary file. buildGltf samples
 * every frame through Sampler and decomposes each node's placement into translation, rotation and
 * scale. It gives meshes, materials and float arrays to Builder, which owns the binary buffer and
 * the JSON text of each section. addChannels turns the samples that change into linear animation
 * channels before the sections are joined. writeGltf checks the extension and the frame count,
 * refuses a document with a non-finite number, and writes the files.
 */
#include "gltfWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include "animationModel.h"
#include "armGeometry.h"
#include "cameraModel.h"
#include "curve.h"
#include "drawState.h"
#include "frames.h"
#include "outputFile.h"
#include "paths.h"
#include "scene.h"

// buildGltf reads the camera's field of view and the lights' colours at the first frame only.
const char* const GLTF_LEFT_OUT =
    "glTF export: particles, a changing field of view and changing light colours are left out";

namespace {

constexpr double PI = 3.14159265358979323846;
// Near and far planes of the view camera.
constexpr float Z_NEAR = 1.0f, Z_FAR = 300.0f;

// ---- Transforms ------------------------------------------------------------------------

// A node's translation, rotation (x, y, z, w) and scale.
struct Trs {
    float t[3] = {0, 0, 0};
    // The defaults form an identity transform, and nodeJson writes no field for a part that still
    // has its default.
    float r[4] = {0, 0, 0, 1};
    float s[3] = {1, 1, 1};
};

// The unit quaternion of a rotation matrix given by its three columns.
void quaternionOf(const double c[3][3], float q[4]) {
    // c[j][i] is row i of column j.
    const double r00 = c[0][0], r11 = c[1][1], r22 = c[2][2];
    const double r01 = c[1][0], r10 = c[0][1], r02 = c[2][0], r20 = c[0][2], r12 = c[2][1],
                 r21 = c[1][2];
    double x, y, z, w;
    const double trace = r00 + r11 + r22;
    // Each branch divides by a value that is built from the largest of the four components, so s
    // stays away from zero. For example, the identity matrix has trace 3, which gives s = 4, w = 1
    // and x = y = z = 0.
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        w = s / 4, x = (r21 - r12) / s, y = (r02 - r20) / s, z = (r10 - r01) / s;
    } else if (r00 > r11 && r00 > r22) {
        const double s = std::sqrt(1.0 + r00 - r11 - r22) * 2;
        w = (r21 - r12) / s, x = s / 4, y = (r01 + r10) / s, z = (r02 + r20) / s;
    } else if (r11 > r22) {
        const double s = std::sqrt(1.0 + r11 - r00 - r22) * 2;
        w = (r02 - r20) / s, x = (r01 + r10) / s, y = s / 4, z = (r12 + r21) / s;
    } else {
        const double s = std::sqrt(1.0 + r22 - r00 - r11) * 2;
        w = (r10 - r01) / s, x = (r02 + r20) / s, y = (r12 + r21) / s, z = s / 4;
    }
    // Renormalising absorbs the rounding of a matrix that is only nearly orthonormal.
    const double n = std::sqrt(x * x + y * y + z * z + w * w);
    q[0] = static_cast<float>(x / n);
    q[1] = static_cast<float>(y / n);
    q[2] = static_cast<float>(z / n);
    q[3] = static_cast<float>(w / n);
}

// Translation, rotation and scale of a matrix made of translations, rotations and axis scales
// (no shear, no mirror).
Trs decompose(const Mat4& m) {
    Trs trs;
    double c[3][3];
    for (int j = 0; j < 3; ++j) {
        // Column 3 holds the translation, and the length of each of columns 0..2 is the scale
        // along that axis.
        trs.t[j] = m(j, 3);
        double len = 0;
        for (int i = 0; i < 3; ++i) len += double(m(i, j)) * m(i, j);
        len = std::sqrt(len);
        // Rotations leave a column a rounding error away from unit length; that is no scale.
        trs.s[j] = std::abs(len - 1.0) < 1e-6 ? 1.0f : static_cast<float>(len);
        // A zero-length column, which comes from a zero scale, is replaced by the identity column
        // so that quaternionOf still gets a rotation.
        for (int i = 0; i < 3; ++i) c[j][i] = len > 0 ? m(i, j) / len : (i == j ? 1.0 : 0.0);
    }
    quaternionOf(c, trs.r);
    return trs;
}

Vec3 normalized(Vec3 v) {
    v.normalize();
    return v;
}

// The rotation that turns local +z to `z` and local +y as near to `y` as it can go.
void rotationFacing(const Vec3& z, const Vec3& y, float q[4]) {
    const Vec3 zAxis = normalized(z);
    // The x axis is y × z. When y is parallel to z that product is zero, so world +x is crossed
    // with z instead.
    Vec3 xAxis = normalized(cross(y, zAxis));
    if (xAxis.length() == 0) xAxis = normalized(cross(Vec3(1, 0, 0), zAxis));
    // z × x is perpendicular to both axes, so the three columns form a right-handed rotation.
    const Vec3 yAxis = cross(zAxis, xAxis);
    const double c[3][3] = {
        {xAxis.x, xAxis.y, xAxis.z}, {yAxis.x, yAxis.y, yAxis.z}, {zAxis.x, zAxis.y, zAxis.z}};
    quaternionOf(c, q);
}

// The matrix that stretches a shape of length 1 to its length.
Mat4 lengthScale(const ArmShape& shape) {
    Mat4 m;
    // Only the diagonal entry of the shape's length axis is set to its length, so a mesh of length
    // 1 is stretched along that axis alone.
    m(lengthAxis(shape), lengthAxis(shape)) = shape.length;
    return m;
}

// ---- Meshes ------------------------------------------------------------------------------

// Triangles as separate vertices, wound counter-clockwise seen from the side their normals
// face: viewers cull and light by the winding, which the drawing never looks at.
struct TriangleMesh {
    std::vector<float> positions, normals;
};

void addTriangle(TriangleMesh& out, MeshVertex a, MeshVertex b, MeshVertex c) {
    const Vec3 n = cross(b.position - a.position, c.position - a.position);
    if (n.length() < 1e-12f) return;  // a face flattened to nothing
    // When the face's winding disagrees with the sum of its vertex normals, swapping b and c
    // reverses it so that the front face matches the normals.
    if (dot(n, a.normal + b.normal + c.normal) < 0) std::swap(b, c);
    for (const MeshVertex& v : {a, b, c}) {
        const Vec3 normal = normalized(v.normal);
        out.positions.insert(out.positions.end(), {v.position.x, v.position.y, v.position.z});
        out.normals.insert(out.normals.end(), {normal.x, normal.y, normal.z});
    }
}

// The mesh with every vertex moved by m; normals go with the cofactor matrix, which also holds
// for a matrix that flattens the shape.
TriangleMesh triangles(const Mesh& mesh, const Mat4& m) {
    auto point = [&](const Vec3& p) {
        const Vec4 r = m * Vec4(p.x, p.y, p.z, 1);
        return Vec3(r.x, r.y, r.z);
    };
    auto a = [&](int i, int j) { return double(m(i, j)); };
    // Each cof[i][j] is the 2×2 determinant of the cyclically following rows and columns, which is
    // the signed cofactor of the upper 3×3 block. Applying it to a normal gives the inverse
    // transpose up to the determinant's factor, and normalising removes that factor.
    double cof[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            cof[i][j] = a(i1, j1) * a(i2, j2) - a(i1, j2) * a(i2, j1);
        }
    auto normal = [&](const Vec3& n) {
        return normalized(
            Vec3(static_cast<float>(cof[0][0] * n.x + cof[0][1] * n.y + cof[0][2] * n.z),
                 static_cast<float>(cof[1][0] * n.x + cof[1][1] * n.y + cof[1][2] * n.z),
                 static_cast<float>(cof[2][0] * n.x + cof[2][1] * n.y + cof[2][2] * n.z)));
    };
    TriangleMesh out;
    for (const MeshFace& f : mesh.faces) {
        MeshVertex v[4];
        for (int k = 0; k < f.count; ++k) v[k] = {point(f.v[k].position), normal(f.v[k].normal)};
        addTriangle(out, v[0], v[1], v[2]);
        // A four-vertex face is split along its v0–v2 diagonal into two triangles.
        if (f.count == 4) addTriangle(out, v[0], v[2], v[3]);
    }
    return out;
}

// ---- JSON --------------------------------------------------------------------------------

std::string number(double value) {
    // JSON has no NaN or infinity, so such values are written as 0. buildGltf detects them
    // separately through nonFiniteTime.
    if (!std::isfinite(value)) value = 0;
    char text[32];
    // Nine significant digits are enough for a float to read back as the same value.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string numbers(const float* values, int n) {
    std::string out = "[";
    for (int i = 0; i < n; ++i) out += (i ? "," : "") + number(values[i]);
    return out + "]";
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out;
}

// The file name of a path, without its folder.
std::string folderlessName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A relative URI for a file name: everything but unreserved characters percent-encoded.
std::string uriOf(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || std::strchr("-._~", c)) {
            out += static_cast<char>(c);
        } else {
            char escape[4];
            // For example, a space becomes %20.
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            out += escape;
        }
    }
    return out;
}

// ---- The document as it is built ----------------------------------------------------------

struct Node {
    std::string name;
    int mesh = -1, camera = -1, light = -1;
    std::vector<int> children;
    // Samples are taken per frame. A node with fewer than two samples gets no channels.
    std::vector<Trs> samples;  // one per frame
};

class Builder {
  public:
    // Appends floats to the buffer as one buffer view and accessor; the accessor's index.
    int accessor(const std::vector<float>& values, int components, bool withBounds, int target) {
        // Views are packed end to end. Every view's length is a whole number of floats, so each
        // view starts on a 4-byte boundary.
        const size_t offset = buffer.size();
        buffer.resize(offset + values.size() * sizeof(float));
        std::memcpy(buffer.data() + offset, values.data(), values.size() * sizeof(float));
        std::string view = "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                           ",\"byteLength\":" + std::to_string(values.size() * sizeof(float));
        if (target) view += ",\"target\":" + std::to_string(target);
        bufferViews.push_back(view + "}");

        static const char* const TYPES[] = {"", "SCALAR", "VEC2", "VEC3", "VEC4"};
        // count is the number of whole elements. For example, six floats with three components
        // give a count of 2.
        const size_t count = values.size() / components;
        std::string a = "{\"bufferView\":" + std::to_string(bufferViews.size() - 1) +
                        ",\"componentType\":5126,\"count\":" + std::to_string(count) +
                        ",\"type\":\"" + TYPES[components] + "\"";
        // The bounds start at the first element and widen one element at a time. mesh asks for
        // them on positions, and buildGltf asks for them on the times.
        if (withBounds && count > 0) {
            std::vector<float> lo(values.begin(), values.begin() + components), hi = lo;
            for (size_t i = 0; i < count; ++i)
                for (int k = 0; k < components; ++k) {
                    lo[k] = std::min(lo[k], values[i * components + k]);
                    hi[k] = std::max(hi[k], values[i * components + k]);
                }
            a += ",\"min\":" + numbers(lo.data(), components) +
                 ",\"max\":" + numbers(hi.data(), components);
        }
        accessors.push_back(a + "}");
        return static_cast<int>(accessors.size()) - 1;
    }

    int mesh(const std::string& name, const TriangleMesh& triangles, int material) {
        // TriangleMesh repeats each vertex for each triangle, so the position and normal accessors
        // have the same count and need no index accessor.
        const int position = accessor(triangles.positions, 3, true, 34962);
        const int normal = accessor(triangles.normals, 3, false, 34962);
        meshes.push_back("{\"name\":" + quoted(name) +
                         ",\"primitives\":[{\"attributes\":{\"POSITION\":" +
                         std::to_string(position) + ",\"NORMAL\":" + std::to_string(normal) +
                         "},\"material\":" + std::to_string(material) + "}]}");
        return static_cast<int>(meshes.size()) - 1;
    }

    // One flat-colour material per colour and lighting; the unlit one shows its colour as it is.
    int material(const float colour[3], bool lit) {
        // The key uses the exact float colour plus the lighting flag, so pieces with identical
        // diffuse colours share one material.
        const auto key = std::make_tuple(colour[0], colour[1], colour[2], lit);
        auto found = materialIndex.find(key);
        if (found != materialIndex.end()) return found->second;
        const float rgba[4] = {colour[0], colour[1], colour[2], 1.0f};
        // Double-sided: the drawing culls no face, and the scoop is open.
        std::string m = "{\"pbrMetallicRoughness\":{\"baseColorFactor\":" + numbers(rgba, 4) +
                        ",\"metallicFactor\":0,\"roughnessFactor\":0.8},\"doubleSided\":true";
        if (!lit) {
            m += ",\"extensions\":{\"KHR_materials_unlit\":{}}";
            unlitUsed = true;
        }
        materials.push_back(m + "}");
        return materialIndex[key] = static_cast<int>(materials.size()) - 1;
    }

    int node(Node n) {
        nodes.push_back(std::move(n));
        return static_cast<int>(nodes.size()) - 1;
    }

    std::vector<unsigned char> buffer;
    std::vector<std::string> bufferViews, accessors, meshes, materials, cameras, lights;
    std::vector<Node> nodes;
    std::map<std::tuple<float, float, float, bool>, int> materialIndex;
    // This is set by the first unlit material, and the JSON lists KHR_materials_unlit as used only
    // after that.
    bool unlitUsed = false;
};

// ---- Sampling the animation ----------------------------------------------------------------

class Sampler {
  public:
    explicit Sampler(const AnimationModel& model) : model_(model) {}
    // The value the curve bound to the property has at t; an unbound property keeps its value.
    float at(const RangeProperty& p, float t) const {
        const Curve* curve = p.curveIndex() >= 0 ? model_.curve(p.curveIndex()) : nullptr;
        return curve ? curve->valueAt(t) : p.value();
    }

  private:
    const AnimationModel& model_;
};

ArmPose poseAt(const RobotArm& arm, const Sampler& s, float t) {
    ArmPose p;
    p.theta = s.at(arm.baseRotation, t);
    p.phi = s.at(arm.lowerTilt, t);
    p.psi = s.at(arm.upperTilt, t);
    p.cr = s.at(arm.clawRotation, t);
    p.h1 = s.at(arm.baseHeight, t);
    p.h2 = s.at(arm.lowerLength, t);
    p.h3 = s.at(arm.upperLength, t);
    return p;
}

float fifthPower(float v) {
    return v * v * v * v * v;
}

// The channels of one path of one node: none when every sample is the same.
void addChannels(Builder& b, int timeAccessor, std::vector<std::string>& samplers,
                 std::vector<std::string>& channels) {
    // Every node with at least two samples gets one sampler and one channel for each path whose
    // values change. All samplers share the single time accessor.
    for (size_t n = 0; n < b.nodes.size(); ++n) {
        const std::vector<Trs>& samples = b.nodes[n].samples;
        if (samples.size() < 2) continue;
        struct Path {
            const char* name;
            int components;
            const float* (*get)(const Trs&);
        };
        const Path paths[] = {
            {"translation", 3, [](const Trs& x) -> const float* { return x.t; }},
            {"rotation", 4, [](const Trs& x) -> const float* { return x.r; }},
            {"scale", 3, [](const Trs& x) -> const float* { return x.s; }},
        };
        for (const Path& path : paths) {
            bool changes = false;
            // Values are compared exactly, so a component that differs only by rounding still
            // produces a channel.
            for (const Trs& s : samples)
                if (!std::equal(path.get(s), path.get(s) + path.components, path.get(samples[0])))
                    changes = true;
            if (!changes) continue;
            std::vector<float> values;
            for (const Trs& s : samples)
                values.insert(values.end(), path.get(s), path.get(s) + path.components);
            const int output = b.accessor(values, path.components, false, 0);
            samplers.push_back(
                "{\"input\":" + std::to_string(timeAccessor) +
                ",\"interpolation\":\"LINEAR\",\"output\":" + std::to_string(output) + "}");
            channels.push_back("{\"sampler\":" + std::to_string(samplers.size() - 1) +
                               ",\"target\":{\"node\":" + std::to_string(n) + ",\"path\":\"" +
                               path.name + "\"}}");
        }
    }
}

bool finite(const Trs& trs) {
    for (const float* part : {trs.t, trs.s})
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(part[k])) return false;
    for (float c : trs.r)
        if (!std::isfinite(c)) return false;
    return true;
}

// Successive rotations as the shorter turn: q and -q are the same rotation, but interpolation
// between opposite signs goes the long way round.
void keepRotationsNear(std::vector<Trs>& samples) {
    // Each rotation is compared with the previous one after that one may itself have been flipped,
    // so the whole run stays on one side. For example, (0,0,0,1) followed by (0,0,0,-1) gives d =
    // -1, and the second becomes (0,0,0,1).
    for (size_t i = 1; i < samples.size(); ++i) {
        float d = 0;
        for (int k = 0; k < 4; ++k) d += samples[i].r[k] * samples[i - 1].r[k];
        if (d < 0)
            for (float& c : samples[i].r) c = -c;
    }
}

std::string nodeJson(const Node& n) {
    std::string out = "{\"name\":" + quoted(n.name);
    // A node's fixed transform is its first frame's sample. Channels, where they exist, animate it
    // from there.
    const Trs& first = n.samples.empty() ? Trs() : n.samples[0];
    const Trs identity;
    if (!std::equal(first.t, first.t + 3, identity.t))
        out += ",\"translation\":" + numbers(first.t, 3);
    if (!std::equal(first.r, first.r + 4, identity.r))
        out += ",\"rotation\":" + numbers(first.r, 4);
    if (!std::equal(first.s, first.s + 3, identity.s)) out += ",\"scale\":" + numbers(first.s, 3);
    if (n.mesh >= 0) out += ",\"mesh\":" + std::to_string(n.mesh);
    if (n.camera >= 0) out += ",\"camera\":" + std::to_string(n.camera);
    if (!n.children.empty()) {
        std::vector<std::string> c;
        for (int child : n.children) c.push_back(std::to_string(child));
        out += ",\"children\":[" + joined(c) + "]";
    }
    if (n.light >= 0)
        out +=
            ",\"extensions\":{\"KHR_lights_punctual\":{\"light\":" + std::to_string(n.light) + "}}";
    return out + "}";
}

}  // namespace

// ---- The two forms -----------------------------------------------------------------------

std::optional<GltfFormat> gltfFormatOf(const std::string& path) {
    const std::string extension = lowerExtensionOf(path);
    if (extension == ".glb") return GltfFormat::BINARY;
    if (extension == ".gltf") return GltfFormat::TEXT;
    return {};
}

std::string gltfBufferPath(const std::string& gltfPath) {
    return withoutExtension(gltfPath) + ".bin";
}

// ---- Building ----------------------------------------------------------------------------

long gltfFrameCount(const GltfSource& source) {
    // The count includes frame 0, so the frames run from 0 through lastFrame.
    return long(lastFrame(source.model.length(), source.framesPerSecond)) + 1;
}

Result gltfFramesAccepted(const GltfSource& source) {
    const long frames = gltfFrameCount(source);
    if (frames <= MAX_GLTF_FRAMES) return Result::success();
    return Result::failure("the glTF export samples every frame, and " + std::to_string(frames) +
                           " frames are more than " + std::to_string(MAX_GLTF_FRAMES) +
                           " (lower the frame rate or the length)");
}

// bufferUri is empty for the binary form, whose buffer travels in the file itself.
GltfDocument buildGltf(const GltfSource& source, const std::string& bufferUri) {
    const Sampler sampler(source.model);
    const int fps = source.framesPerSecond;
    const int frames = static_cast<int>(gltfFrameCount(source));
    std::vector<float> times(frames);
    for (int k = 0; k < frames; ++k) times[k] = frameTime(k, fps);

    Builder b;
    std::vector<int> roots;
    const RobotArm& arm = source.scene.arm;

    // ---- The arm: one node per part, one child per piece, with its pose at every frame
    std::vector<ArmPose> poses;
    // Every frame's pose and pieces are computed first, so that each part node and piece node can
    // take its sample for the same frame index.
    for (float t : times) poses.push_back(poseAt(arm, sampler, t));
    std::vector<std::vector<ArmPiece>> pieces;
    for (const ArmPose& pose : poses) pieces.push_back(armPieces(pose));

    // Pieces with the same kind, radii and material share one mesh of length 1. Their changing
    // lengths go into the node's scale through lengthScale.
    std::map<std::tuple<int, float, float, int>, int> meshIndex;
    auto pieceMesh = [&](const ArmPiece& piece) {
        ArmShape unit = piece.shape;
        unit.length = 1;
        const int material = b.material(piece.diffuse, piece.lit);
        const auto key = std::make_tuple(static_cast<int>(unit.kind), unit.bottomRadius,
                                         unit.topRadius, material);
        auto found = meshIndex.find(key);
        if (found != meshIndex.end()) return found->second;
        static const char* const NAMES[] = {"Column", "Scoop", "Cylinder"};
        const int index =
            b.mesh(NAMES[unit.kind], triangles(armShapeMesh(unit, MEDIUM), Mat4()), material);
        return meshIndex[key] = index;
    };

    // Each part node becomes a child of the previous part's node, and only the first part is a
    // root.
    int parent = -1;
    for (int part = 0; part < ARM_PART_COUNT; ++part) {
        Node partNode;
        partNode.name = armPartName(part);
        for (const ArmPose& pose : poses)
            partNode.samples.push_back(decompose(placementMatrix(armPartPlacement(part, pose))));
        const int index = b.node(partNode);
        if (parent < 0)
            roots.push_back(index);
        else
            b.nodes[parent].children.push_back(index);
        // Pieces are matched across frames by their index p in frame 0's list. armPieces therefore
        // has to return the pieces in the same order at every frame.
        for (size_t p = 0; p < pieces[0].size(); ++p) {
            const ArmPiece& piece = pieces[0][p];
            if (piece.part != part) continue;
            Node pieceNode;
            pieceNode.name = piece.name;
            for (const auto& framePieces : pieces)
                pieceNode.samples.push_back(decompose(placementMatrix(framePieces[p].placement) *
                                                      lengthScale(framePieces[p].shape)));
            pieceNode.mesh = pieceMesh(piece);
            const int child = b.node(pieceNode);
            b.nodes[index].children.push_back(child);
        }
        parent = index;
    }

    // The floor never moves; its zero scale is baked into the vertices.
    for (const ArmPiece& piece : pieces[0]) {
        if (piece.part >= 0) continue;
        Node floor;
        floor.name = piece.name;
        const Mat4 m = placementMatrix(piece.placement) * lengthScale(piece.shape);
        // The floor's whole placement is baked into its vertices, so its node keeps the identity
        // samples. As a result, nodeJson writes no transform for it and addChannels makes no
        // channel for it.
        floor.mesh = b.mesh(piece.name, triangles(armShapeMesh(piece.shape, MEDIUM), m),
                            b.material(piece.diffuse, piece.lit));
        floor.samples.assign(frames, Trs());
        // Inserting at the front lists the floor before the arm in the scene's nodes.
        roots.insert(roots.begin(), b.node(floor));
    }

    // Numbers that are not per frame: the meshes, the camera's lens, the lights' colours.
    bool fixedNumbersFinite = true;
    // fixed records whether any value outside the per-frame samples is non-finite, and returns the
    // value unchanged.
    auto fixed = [&](double value) {
        fixedNumbersFinite = fixedNumbersFinite && std::isfinite(value);
        return value;
    };

    // ---- The "Default Camera"
    SimpleCameraModel& camera = source.camera;
    {
        // max(1, height) keeps a zero movie height from becoming a division by zero.
        const float aspect = static_cast<float>(source.movieWidth) /
                             static_cast<float>(std::max(1, source.movieHeight));
        const float fov = fixed(sampler.at(camera.fov, times[0]));
        b.cameras.push_back("{\"name\":" + quoted(camera.properties()->name()) +
                            ",\"type\":\"perspective\",\"perspective\":{\"yfov\":" +
                            number(fov * PI / 180.0) + ",\"aspectRatio\":" + number(fixed(aspect)) +
                            ",\"znear\":" + number(Z_NEAR) + ",\"zfar\":" + number(Z_FAR) + "}}");
        Node node;
        node.name = camera.properties()->name();
        // This is index 0 because it is the only camera pushed.
        node.camera = 0;
        for (float t : times) {
            const CameraView view =
                cameraView(sampler.at(camera.azimuth, t), sampler.at(camera.elevation, t),
                           sampler.at(camera.dolly, t), sampler.at(camera.twist, t),
                           Vec3(sampler.at(camera.lookAtX, t), sampler.at(camera.lookAtY, t),
                                sampler.at(camera.lookAtZ, t)),
                           sampler.at(camera.fov, t));
            // A glTF camera looks down its -z with +y up.
            Trs trs;
            trs.t[0] = view.eye.x, trs.t[1] = view.eye.y, trs.t[2] = view.eye.z;
            // +z is turned towards eye − lookAt, which points away from the target, so the
            // camera's -z looks at lookAt.
            rotationFacing(view.eye - view.lookAt, view.up, trs.r);
            node.samples.push_back(trs);
        }
        keepRotationsNear(node.samples);
        roots.push_back(b.node(node));
    }

    // ---- The lights, in their diffuse colour
    for (Light* light : {static_cast<Light*>(&source.scene.pointLight),
                         static_cast<Light*>(&source.scene.directionalLight)}) {
        const bool directional = light == &source.scene.directionalLight;
        const float t0 = times[0];
        const float colour[3] = {sampler.at(light->diffuse.redProperty(), t0),
                                 sampler.at(light->diffuse.greenProperty(), t0),
                                 sampler.at(light->diffuse.blueProperty(), t0)};
        // A light that is off at export gets intensity 0 and keeps its colour.
        float intensity = light->isOn.value() ? 1.0f : 0.0f;
        if (!directional && intensity > 0) {
            // The viewer's light falls off with the square of the distance; at the arm it gives
            // what the attenuation of the drawing gives there.
            const auto* point = static_cast<PointLight*>(light);
            const Vec3 p(sampler.at(light->x, t0), sampler.at(light->y, t0),
                         sampler.at(light->z, t0));
            const double d = p.length();
            const double falloff = fifthPower(sampler.at(point->constantAttenuation, t0)) +
                                   fifthPower(sampler.at(point->linearAttenuation, t0)) * d +
                                   fifthPower(sampler.at(point->quadraticAttenuation, t0)) * d * d;
            // For example, constant attenuation 1, no other attenuation and d = 3 give falloff 1
            // and intensity 9, so the inverse square falls back to 1 at the origin. When d < 1,
            // the factor max(d², 1) stays at 1.
            intensity =
                static_cast<float>((falloff > 0 ? 1.0 / falloff : 1.0) * std::max(d * d, 1.0));
        }
        for (float c : colour) fixed(c);
        b.lights.push_back("{\"name\":" + quoted(light->properties()->name()) + ",\"type\":\"" +
                           (directional ? "directional" : "point") + "\",\"color\":" +
                           numbers(colour, 3) + ",\"intensity\":" + number(fixed(intensity)) + "}");
        Node node;
        node.name = light->properties()->name();
        // A point light takes only the translation. A directional light takes only the rotation,
        // with an identity rotation until its first non-zero direction.
        node.light = static_cast<int>(b.lights.size()) - 1;
        for (float t : times) {
            const Vec3 p(sampler.at(light->x, t), sampler.at(light->y, t), sampler.at(light->z, t));
            Trs trs;
            if (!directional) {
                trs.t[0] = p.x, trs.t[1] = p.y, trs.t[2] = p.z;
            } else if (p.length() == 0) {
                // No direction: the light keeps the one it had.
                if (!node.samples.empty()) trs = node.samples.back();
            } else {
                // A directional light shines down its -z; Light X, Y, Z point towards it.
                rotationFacing(p, Vec3(0, 1, 0), trs.r);
            }
            node.samples.push_back(trs);
        }
        keepRotationsNear(node.samples);
        roots.push_back(b.node(node));
    }

    // Every node's rotations are kept on the short turn before channels are written, including the
    // part and piece nodes.
    for (Node& n : b.nodes) keepRotationsNear(n.samples);
    // firstNonFinite ends as the earliest frame at which any node has a non-finite sample, or as
    // frames when there is none.
    int firstNonFinite = frames;
    for (const Node& n : b.nodes)
        for (int k = 0; k < static_cast<int>(n.samples.size()) && k < firstNonFinite; ++k)
            if (!finite(n.samples[k])) firstNonFinite = k;

    // ---- The animation
    std::vector<std::string> samplers, channels;
    // A single frame makes no animation, and every node shows its frame-0 transform.
    if (frames > 1) {
        const int timeAccessor = b.accessor(times, 1, true, 0);
        addChannels(b, timeAccessor, samplers, channels);
    }

    // ---- The JSON
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Korvel\"}";
    // KHR_lights_punctual is always listed because both lights are always written.
    std::vector<std::string> extensions = {"\"KHR_lights_punctual\""};
    if (b.unlitUsed) extensions.push_back("\"KHR_materials_unlit\"");
    json += ",\"extensionsUsed\":[" + joined(extensions) + "]";
    json += ",\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[" + joined(b.lights) + "]}}";
    std::vector<std::string> rootText;
    for (int r : roots) rootText.push_back(std::to_string(r));
    json += ",\"scene\":0,\"scenes\":[{\"name\":\"Scene\",\"nodes\":[" + joined(rootText) + "]}]";
    std::vector<std::string> nodeText;
    for (const Node& n : b.nodes) nodeText.push_back(nodeJson(n));
    json += ",\"nodes\":[" + joined(nodeText) + "]";
    json += ",\"meshes\":[" + joined(b.meshes) + "]";
    json += ",\"materials\":[" + joined(b.materials) + "]";
    json += ",\"cameras\":[" + joined(b.cameras) + "]";
    if (!channels.empty())
        json += ",\"animations\":[{\"name\":\"Animation\",\"samplers\":[" + joined(samplers) +
                "],\"channels\":[" + joined(channels) + "]}]";
    json += ",\"accessors\":[" + joined(b.accessors) + "]";
    json += ",\"bufferViews\":[" + joined(b.bufferViews) + "]";
    json += ",\"buffers\":[{\"byteLength\":" + std::to_string(b.buffer.size());
    // The text form names the .bin file through a percent-encoded relative URI. The binary form
    // omits the uri because its buffer is the BIN chunk.
    if (!bufferUri.empty()) json += ",\"uri\":" + quoted(uriOf(bufferUri));
    json += "}]}";
    // The samples are all finite: anything else that is not (a mesh, the lens, a light) counts
    // for the first frame.
    if (firstNonFinite == frames) {
        bool finiteBuffer = fixedNumbersFinite;
        // Every byte in the buffer was appended as a float, so the buffer is read back one float
        // at a time.
        for (size_t i = 0; finiteBuffer && i + sizeof(float) <= b.buffer.size();
             i += sizeof(float)) {
            float value;
            std::memcpy(&value, b.buffer.data() + i, sizeof value);
            finiteBuffer = std::isfinite(value);
        }
        if (!finiteBuffer) firstNonFinite = 0;
    }
    GltfDocument document{json, std::move(b.buffer), std::nullopt};
    // The reported time is that of the first bad frame, or 0 when only a mesh, the lens or a light
    // colour is non-finite.
    if (firstNonFinite < frames) document.nonFiniteTime = times[firstNonFinite];
    return document;
}

std::vector<unsigned char> glbBytes(const GltfDocument& document) {
    std::string json = document.json;
    while (json.size() % 4) json += ' ';
    std::vector<unsigned char> bin = document.buffer;
    while (bin.size() % 4) bin.push_back(0);
    std::vector<unsigned char> out;
    auto word = [&out](uint32_t v) {
        // Words are written low byte first.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    // The total is the 12-byte header plus each chunk's 8-byte header and its padded data.
    const uint32_t total = static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size());
    word(0x46546C67);  // "glTF"
    word(2);
    word(total);
    word(static_cast<uint32_t>(json.size()));
    word(0x4E4F534A);  // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    word(static_cast<uint32_t>(bin.size()));
    word(0x004E4942);  // "BIN"
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
}

// ---- Writing -----------------------------------------------------------------------------

Result writeGltf(const GltfSource& source, const std::string& path) {
    const auto format = gltfFormatOf(path);
    if (!format) return Result::failure(path, "unknown extension (use .glb or .gltf)");
    if (const Result accepted = gltfFramesAccepted(source); !accepted) return accepted;

    const std::string bufferPath = gltfBufferPath(path);
    const GltfDocument document =
        buildGltf(source, *format == GltfFormat::BINARY ? "" : folderlessName(bufferPath));
    if (const auto t = document.nonFiniteTime) {
        char time[32];
        std::snprintf(time, sizeof time, "%g", static_cast<double>(*t));
        // source.nonFiniteReason, when set, gives the message. Otherwise the time is stated with
        // %g.
        return Result::failure(source.nonFiniteReason
                                   ? source.nonFiniteReason(*t)
                                   : std::string("a number in it is not finite at time ") + time);
    }

    if (*format == GltfFormat::BINARY) {
        const std::vector<unsigned char> bytes = glbBytes(document);
        OutputFile out(path);
        if (out.isOpen()) out.write(bytes.data(), bytes.size());
        // When the file could not be opened, result() carries that error instead of a commit.
        const Result result = out.isOpen() ? out.commit() : out.result();
        return result.about(path);
    }

    // Both files are opened before either is written, so a failure to open leaves nothing half
    // written.
    OutputFile bin(bufferPath), json(path);
    if (!bin.isOpen()) return bin.result().about(bufferPath);
    if (!json.isOpen()) return json.result().about(path);
    bin.write(document.buffer.data(), document.buffer.size());
    json.write(document.json.data(), document.json.size());
    // Both whole on the device before either takes its name: a failure up to here leaves an
    // earlier pair as it was.
    if (const Result binWritten = bin.finishWriting(); !binWritten)
        return binWritten.about(bufferPath);
    if (const Result jsonWritten = json.finishWriting(); !jsonWritten)
        return jsonWritten.about(path);
    const Result binResult = bin.commit();
    if (!binResult) return binResult.about(bufferPath);
    const Result jsonResult = json.commit();
    if (!jsonResult) {
        // When the JSON cannot take its name, the buffer file just committed is removed, so no new
        // .bin is left without its .gltf.
        unlink(bufferPath.c_str());
        return jsonResult.about(path);
    }
    return Result::success();
}
