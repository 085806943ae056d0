/*
 * Gives the robot arm twelve range properties, seven for joint angles and segment lengths and five
 * for the particle effects, and reads the seven joint values back as one pose.
 */
#include "robotArm.h"

// Angle limits come from the shared joint ranges; the arm starts with the lower segment at 55 and
// the upper at 30 degrees.
RobotArm::RobotArm()
    : Model("Robot Arm"),
      baseRotation("base rotation (theta)", THETA_RANGE.min, THETA_RANGE.max, 0, 0.1f),
      lowerTilt("lower arm tilt (phi)", PHI_RANGE.min, PHI_RANGE.max, 55, 0.1f),
      upperTilt("upper arm tilt (psi)", PSI_RANGE.min, PSI_RANGE.max, 30, 0.1f),
      clawRotation("claw rotation (cr)", CR_RANGE.min, CR_RANGE.max, 0, 0.1f),
      baseHeight("base height (h1)", 0.5f, 10, 0.8f, 0.1f),
      lowerLength("lower arm length (h2)", 1, 10, 3, 0.1f),
      upperLength("upper arm length (h3)", 1, 10, 2.5f, 0.1f),
      particleCount("particle count (pc)", 0, 5, 5, 0.1f),
      dirtLifetime("dirt lifetime (dl)", 0, 10, 2, 0.1f),
      dirtMass("dirt mass (dm)", 0, 20, 2, 0.1f),
      smokeLifetime("smoke lifetime (sl)", 0, 10, 2, 0.1f),
      restitution("surface restoration force (rf)", 0, 5, 0.9f, 0.1f) {
    // Registration follows this list, which is the order the group shows them.
    for (RangeProperty* p :
         {&baseRotation, &lowerTilt, &upperTilt, &clawRotation, &baseHeight, &lowerLength,
          &upperLength, &particleCount, &dirtLifetime, &dirtMass, &smokeLifetime, &restitution})
        properties_.add(p);
}

// Only the seven joint values go into the pose; draw reads the particle properties on its own.
ArmPose RobotArm::pose() const {
    ArmPose p;
    p.theta = baseRotation.value();
    p.phi = lowerTilt.value();
    p.psi = upperTilt.value();
    p.cr = clawRotation.value();
    p.h1 = baseHeight.value();
    p.h2 = lowerLength.value();
    p.h3 = upperLength.value();
    return p;
}
