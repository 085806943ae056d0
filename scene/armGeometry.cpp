/*
 * Builds the arm's geometry from an ArmPose alone. Each part's placement is a short list of
 * translate, rotate and scale steps: stepMatrix turns one step into a matrix, and placementMatrix
 * multiplies the steps together. armPartMatrix chains the placements from the base up to the
 * requested part, so a part's world frame is its parent's frame times its own placement. armPieces
 * lists every drawable shape with a placement in its part's frame, and armShapeMesh builds that
 * shape's polygons. clawTipPosition pushes one point back through the same steps to get its world
 * position.
 */
#include "armGeometry.h"

#include <cmath>

#include "drawPrimitives.h"

// ---- Placements ------------------------------------------------------------

TransformStep translateStep(float x, float y, float z) {
    return {TransformStep::TRANSLATE, 0, x, y, z};
}
TransformStep rotateStep(float angle, float x, float y, float z) {
    return {TransformStep::ROTATE, angle, x, y, z};
}
TransformStep scaleStep(float x, float y, float z) {
    return {TransformStep::SCALE, 0, x, y, z};
}

// Each case writes only the entries it needs into a default-constructed Mat4, so every other entry
// keeps its default value.
Mat4 stepMatrix(const TransformStep& step) {
    Mat4 m;
    switch (step.kind) {
        case TransformStep::TRANSLATE:
            m(0, 3) = step.x;
            m(1, 3) = step.y;
            m(2, 3) = step.z;
            break;
        case TransformStep::SCALE:
            m(0, 0) = step.x;
            m(1, 1) = step.y;
            m(2, 2) = step.z;
            break;
        case TransformStep::ROTATE: {
            double x = step.x, y = step.y, z = step.z;
            const double len = std::sqrt(x * x + y * y + z * z);
            // A zero-length axis has no direction, so the step leaves m as it was constructed.
            if (len == 0.0) break;
            x /= len;
            y /= len;
            z /= len;
            // Degrees to radians, so an angle of 90 becomes pi/2.
            const double a = step.angle * 3.14159265358979323846 / 180.0;
            const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
            // Rotation about the unit axis (x, y, z). For the axis (0, 0, 1) at 90 degrees, c = 0,
            // s = 1 and t = 1, so the rows are {0, -1, 0}, {1, 0, 0} and {0, 0, 1}: the x axis
            // turns onto y.
            const double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                                    {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                                    {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m(i, j) = static_cast<float>(r[i][j]);
            break;
        }
    }
    return m;
}

Mat4 placementMatrix(const Placement& placement) {
    Mat4 m;
    // Each step is multiplied on the right, so the last step in the list acts on a point first, as
    // with OpenGL's matrix calls.
    for (const TransformStep& step : placement) m = m * stepMatrix(step);
    return m;
}

// ---- Parts -----------------------------------------------------------------

const char* armPartName(int part) {
    static const char* const NAMES[ARM_PART_COUNT] = {"Wheeled Base", "Turret", "Lower Arm",
                                                      "Upper Arm", "Claw"};
    // Indices outside the table, such as the floor's -1, get an empty string instead of an
    // out-of-bounds read.
    return part >= 0 && part < ARM_PART_COUNT ? NAMES[part] : "";
}

// The base and any unknown part fall to the default and get no steps, so the base's frame is the
// world's. Each other part starts where its parent ends: the turret at the base's 0.8 height, and
// the upper arm and claw at the top of the column below them.
Placement armPartPlacement(int part, const ArmPose& p) {
    switch (part) {
        case ARM_TURRET:
            return {translateStep(0, 0.8f, 0), rotateStep(p.theta, 0, 1, 0)};
        case ARM_LOWER_ARM:
            return {translateStep(0, p.h1, 0), rotateStep(p.phi, 0, 0, 1),
                    translateStep(-0.1f, 0, 0.4f)};
        case ARM_UPPER_ARM:
            return {translateStep(0, p.h2, 0), rotateStep(p.psi, 0, 0, 1)};
        case ARM_CLAW:
            return {translateStep(0, p.h3, 0), rotateStep(p.cr, 0, 0, 1)};
        default:
            return {};
    }
}

// For a negative part the loop never runs and m stays as constructed. For ARM_UPPER_ARM it
// composes the base, turret, lower arm and upper arm placements, in that order.
Mat4 armPartMatrix(int part, const ArmPose& pose) {
    Mat4 m;
    for (int p = 0; p <= part && p < ARM_PART_COUNT; ++p)
        m = m * placementMatrix(armPartPlacement(p, pose));
    return m;
}

Placement smokeEmitterPlacement(const ArmPose& p) {
    // The two translations add up to (0.5, 2*h1, 0.6). The exhaust pipe starts at height h1, and
    // its -90 degree turn about x points its z length of h1 up y, so this point is the top of the
    // pipe.
    return {translateStep(0, p.h1, 0), translateStep(0.5f, p.h1, 0.6f)};
}

// ---- Shapes ----------------------------------------------------------------

namespace {

// Every corner gets the face's normal, so each face is shaded flat. count ends as the number of
// corners given, which is three or four here.
MeshFace face(const Vec3& normal, std::initializer_list<Vec3> corners) {
    MeshFace f;
    f.count = 0;
    for (const Vec3& c : corners) f.v[f.count++] = {c, normal};
    return f;
}

// A 0.5 x 0.5 box standing on the origin, h tall.
Mesh columnMesh(float h) {
    const float a = 0.25f;
    Mesh m;
    m.faces = {
        face({1, 0, 0}, {{a, 0, a}, {a, 0, -a}, {a, h, -a}, {a, h, a}}),
        face({0, 0, -1}, {{a, 0, -a}, {-a, 0, -a}, {-a, h, -a}, {a, h, -a}}),
        face({-1, 0, 0}, {{-a, 0, -a}, {-a, 0, a}, {-a, h, a}, {-a, h, -a}}),
        face({0, 0, 1}, {{-a, 0, a}, {a, 0, a}, {a, h, a}, {-a, h, a}}),
        face({0, 1, 0}, {{a, h, a}, {a, h, -a}, {-a, h, -a}, {-a, h, a}}),
        face({0, -1, 0}, {{a, 0, a}, {-a, 0, a}, {-a, 0, -a}, {a, 0, -a}}),
    };
    return m;
}

// The scoop: an open wedge whose slanted face is left out.
Mesh clawMesh(float a) {
    const float b = 0.5f;
    Mesh m;
    // Triangles close the ends at z = b and z = -b, a rectangle forms the back wall at x = b, and
    // a square forms the floor. This gives a 1 x 1 footprint, a tall.
    m.faces = {
        face({0, 0, 1}, {{b, 0, b}, {-b, 0, b}, {b, a, b}}),
        face({0, 0, -1}, {{b, 0, -b}, {-b, 0, -b}, {b, a, -b}}),
        face({1, 0, 0}, {{b, 0, -b}, {b, 0, b}, {b, a, b}, {b, a, -b}}),
        face({0, -1, 0}, {{b, 0, b}, {b, 0, -b}, {-b, 0, -b}, {-b, 0, b}}),
    };
    return m;
}

}  // namespace

int lengthAxis(const ArmShape& shape) {
    return shape.kind == ArmShape::CYLINDER ? 2 : 1;
}

Mesh armShapeMesh(const ArmShape& shape, int quality) {
    switch (shape.kind) {
        case ArmShape::COLUMN:
            return columnMesh(shape.length);
        case ArmShape::CLAW:
            return clawMesh(shape.length);
        case ArmShape::CYLINDER:
        // Any unrecognised kind is built as a cylinder.
        default:
            return cylinderMesh(shape.length, shape.bottomRadius, shape.topRadius,
                                divisionsFor(quality));
    }
}

namespace {

ArmPiece piece(const char* name, int part, ArmShape shape, Placement placement,
               const float diffuse[3], const float ambient[3]) {
    // The colours start empty and are copied one element at a time. Every piece starts lit.
    ArmPiece p{name, part, shape, std::move(placement), {}, {}, true};
    for (int i = 0; i < 3; ++i) {
        p.diffuse[i] = diffuse[i];
        p.ambient[i] = ambient[i];
    }
    return p;
}

}  // namespace

std::vector<ArmPiece> armPieces(const ArmPose& p) {
    const float floorColour[3] = {0.65f, 0.45f, 0.2f};
    const float grey[3] = {0.25f, 0.25f, 0.25f};
    const float yellow[3] = {0.85f, 0.75f, 0.25f};
    const float yellowAmbient[3] = {0.95f, 0.75f, 0.25f};
    const float blue[3] = {0.15f, 0.15f, 0.65f};
    const float pipe[3] = {0.65f, 0.65f, 0.65f};
    const float scoop[3] = {0.25f, 0.25f, 0.85f};
    const float b = 0.8f;  // the base's height

    std::vector<ArmPiece> pieces;
    // The zero scale flattens the floor into a 15 x 15 square in the plane y = 0.
    ArmPiece floor = piece("Floor", -1, {ArmShape::COLUMN, -0.2f}, {scaleStep(30, 0, 30)},
                           floorColour, floorColour);
    floor.lit = false;
    pieces.push_back(floor);

    // Each wheel's centre sits b/2 up, and its radius is also b/2, so every wheel touches y = 0.
    // Each wheel is 0.25 wide along z.
    const float wheels[4][2] = {{1.0f, 0.75f}, {1.0f, -1.0f}, {-1.0f, 0.75f}, {-1.0f, -1.0f}};
    const char* const wheelNames[4] = {"Wheel 1", "Wheel 2", "Wheel 3", "Wheel 4"};
    for (int i = 0; i < 4; ++i)
        pieces.push_back(piece(wheelNames[i], ARM_BASE, {ArmShape::CYLINDER, 0.25f, b / 2, b / 2},
                               {translateStep(wheels[i][0], b / 2, wheels[i][1])}, grey, grey));
    pieces.push_back(
        piece("Base Body", ARM_BASE, {ArmShape::COLUMN, 1}, {scaleStep(4, b, 4)}, grey, grey));

    pieces.push_back(piece("Turret Body", ARM_TURRET, {ArmShape::COLUMN, 1},
                           {scaleStep(4, p.h1, 4)}, yellow, yellowAmbient));
    // The translation comes first, so the scale does not stretch it. The cabin is a 1 x h1 x 0.8
    // box sitting on top of the turret body.
    pieces.push_back(piece("Cabin", ARM_TURRET, {ArmShape::COLUMN, 1},
                           {translateStep(-0.5f, p.h1, -0.6f), scaleStep(2, p.h1, 1.6f)}, blue,
                           blue));
    pieces.push_back(piece("Exhaust Pipe", ARM_TURRET, {ArmShape::CYLINDER, p.h1, 0.05f, 0.05f},
                           {translateStep(0.5f, p.h1, 0.6f), rotateStep(-90, 1, 0, 0)}, pipe,
                           pipe));

    pieces.push_back(piece("Lower Arm Segment", ARM_LOWER_ARM, {ArmShape::COLUMN, p.h2}, {}, yellow,
                           yellowAmbient));
    pieces.push_back(piece("Upper Arm Segment", ARM_UPPER_ARM, {ArmShape::COLUMN, p.h3},
                           {scaleStep(1, 1, 0.7f)}, yellow, yellowAmbient));
    pieces.push_back(piece("Scoop", ARM_CLAW, {ArmShape::CLAW, 1}, {}, scoop, scoop));
    return pieces;
}

// With the claw's length of 1, this point is x = b and y = a on its back wall, halfway along z.
Vec3 clawTip() {
    return {0.5f, 1.0f, 0.0f};
}

Vec3 clawTipPosition(const ArmPose& pose) {
    // The parts hang from each other as the drawing nests them, base first and claw last: the
    // tip goes through the claw's steps first, the base's last. Moving one point through each
    // step costs far less than composing the matrices.
    const Vec3 tip = clawTip();
    // w = 1 makes the translation steps move the point.
    Vec4 p(tip.x, tip.y, tip.z, 1.0f);
    for (int part = ARM_PART_COUNT - 1; part >= 0; --part) {
        const Placement placement = armPartPlacement(part, pose);
        // Within a placement the last step reaches the point first, which matches
        // placementMatrix's right multiplication.
        for (auto step = placement.rbegin(); step != placement.rend(); ++step)
            p = stepMatrix(*step) * p;
    }
    return {p.x, p.y, p.z};
}
