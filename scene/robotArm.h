// The animated subject: a wheeled base, a turret with cabin and exhaust pipe, a two-segment arm
// and a scoop that throws dirt while the exhaust emits smoke.
#pragma once

#include "armGeometry.h"
#include "model.h"
#include "properties.h"

class RobotArm : public Model {
  public:
    RobotArm();

    void draw() override;
    // The joint values of the current property values.
    ArmPose pose() const;

    RangeProperty baseRotation;   // theta, degrees about y
    RangeProperty lowerTilt;      // phi, degrees about z
    RangeProperty upperTilt;      // psi, degrees about z
    RangeProperty clawRotation;   // cr, degrees about z
    RangeProperty baseHeight;     // h1
    RangeProperty lowerLength;    // h2
    RangeProperty upperLength;    // h3
    RangeProperty particleCount;  // pc
    RangeProperty dirtLifetime;   // dl
    RangeProperty dirtMass;       // dm
    RangeProperty smokeLifetime;  // sl
    RangeProperty restitution;    // rf
};
