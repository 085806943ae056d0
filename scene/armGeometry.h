// The robot arm as data: how its parts hang together and where each shape sits, from the joint
// values alone. The drawing applies these placements with OpenGL's matrix calls; the file exports
// compose the same steps on the CPU, so both put every part in the same place.
#pragma once

#include <vector>

#include "mesh.h"
#include "vec.h"

// ---- Pose ------------------------------------------------------------------

// The joint values that place the arm's parts (angles in degrees).
struct ArmPose {
    float theta = 0;  // turret about y
    float phi = 55;   // lower arm about z
    float psi = 30;   // upper arm about z
    float cr = 0;     // claw about z
    float h1 = 0.8f;  // turret height
    float h2 = 3;     // lower arm length
    float h3 = 2.5f;  // upper arm length
};

// The range each joint angle of the arm's properties allows, in degrees; the posing in the view
// and the reach solver hold the joints to them.
struct JointRange {
    float min, max;
};
constexpr JointRange THETA_RANGE = {-180, 180};
constexpr JointRange PHI_RANGE = {15, 95};
constexpr JointRange PSI_RANGE = {0, 135};
constexpr JointRange CR_RANGE = {-30, 180};

// ---- Placements ------------------------------------------------------------

// One matrix call of the drawing: a translation, a rotation by `angle` degrees about (x, y, z),
// or a scale.
struct TransformStep {
    enum Kind { TRANSLATE, ROTATE, SCALE } kind;
    float angle;
    float x, y, z;
};
using Placement = std::vector<TransformStep>;

TransformStep translateStep(float x, float y, float z);
TransformStep rotateStep(float angle, float x, float y, float z);
TransformStep scaleStep(float x, float y, float z);

// The matrix of a step and of a placement (steps applied in order, each on the right).
Mat4 stepMatrix(const TransformStep& step);
Mat4 placementMatrix(const Placement& placement);

// ---- Parts -----------------------------------------------------------------

// Each part hangs from the one before it; the base stands in the world.
enum ArmPart { ARM_BASE, ARM_TURRET, ARM_LOWER_ARM, ARM_UPPER_ARM, ARM_CLAW, ARM_PART_COUNT };

const char* armPartName(int part);
// Where the part sits in its parent's frame.
Placement armPartPlacement(int part, const ArmPose& pose);
// The part's frame in the world: the placements of the base up to the part, composed.
Mat4 armPartMatrix(int part, const ArmPose& pose);
// Where the smoke leaves the top of the exhaust pipe, in the turret's frame. The dirt leaves
// from the claw's origin.
Placement smokeEmitterPlacement(const ArmPose& pose);

// ---- Shapes ----------------------------------------------------------------

// A shape of the arm at its own size: a 0.5 x 0.5 column standing `length` tall on the origin,
// the open scoop `length` high, or a cylinder `length` long along z.
struct ArmShape {
    enum Kind { COLUMN, CLAW, CYLINDER } kind;
    float length;
    float bottomRadius = 0, topRadius = 0;  // cylinders only
};

// The axis along which a shape's length runs: 1 (y) for columns and the claw, 2 (z) for
// cylinders.
int lengthAxis(const ArmShape& shape);
// The shape's polygons; cylinders take the tessellation of `quality` (a Quality value).
Mesh armShapeMesh(const ArmShape& shape, int quality);

// One shape of the arm with its place and colours. The floor is the one unlit piece (part -1:
// it lies in the world, drawn in its flat colour).
struct ArmPiece {
    const char* name;
    int part;
    ArmShape shape;
    Placement placement;  // in the part's frame
    float diffuse[3];
    float ambient[3];
    bool lit;
};

// Every piece, in drawing order: the floor, then each part's pieces.
std::vector<ArmPiece> armPieces(const ArmPose& pose);

// The middle of the claw's front edge, in the claw's frame: where the scoop reaches furthest.
Vec3 clawTip();
// Where the claw's tip is in the world for the pose, through the drawing's placements.
Vec3 clawTipPosition(const ArmPose& pose);
