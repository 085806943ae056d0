// The one root model: two lights, the robot arm, the particle system it feeds, a texture and
// eight shader programs.
#pragma once

#include <memory>
#include <vector>

#include "light.h"
#include "model.h"
#include "particleSystem.h"
#include "robotArm.h"
#include "shaderProgram.h"
#include "texture2D.h"

class Scene : public Model {
  public:
    Scene();

    void draw() override;
    bool reloadResources() override;
    ParticleSystem* particleSystem() override { return &particleSystemMember; }

    Texture2D checkerTexture;
    std::vector<std::unique_ptr<ShaderProgram>> programs;
    PointLight pointLight;
    DirectionalLight directionalLight;
    RobotArm arm;
    ParticleSystem particleSystemMember;
};
