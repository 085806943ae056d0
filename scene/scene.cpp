/*
 * Assembles the scene's fixed content and passes drawing and resource loading on to its parts. The
 * constructor only names the texture and shader files; nothing is read until reloadResources runs.
 */
#include "scene.h"

#include <GL/gl.h>

namespace {

// Vertex and fragment shader file of each program, in loading order.
const char* const PROGRAM_FILES[][2] = {
    {"shader.vert", "shader.frag"},
    {"sample_shader.vert", "sample_shader.frag"},
    {"sample_texture.vert", "sample_texture.frag"},
    {"sample_cartoon.vert", "sample_cartoon.frag"},
    {"sample_ashikhmin.vert", "sample_ashikhmin.frag"},
    {"sample_ward.vert", "sample_ward.frag"},
    {"sample_schlick.vert", "sample_schlick.frag"},
    {"sample_diffraction.vert", "sample_diffraction.frag"},
};

}  // namespace

// The point light uses GL_LIGHT1 at (-5, 5, 5); the directional light uses GL_LIGHT0 with
// direction (5, 5, 5).
Scene::Scene()
    : Model("Scene"),
      checkerTexture("checkers.png", GL_REPLACE),
      pointLight("Point Light", GL_LIGHT1, -5, 5, 5, 1, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.2f, 0.1f, 0.1f,
                 0.4f, 0.7f, 0.0f),
      directionalLight("Directional Light", GL_LIGHT0, 5, 5, 5, 0, 0.5f, 0.5f, 0, 0.5f, 0.5f) {
    // One program per table row, in table order.
    for (const auto& files : PROGRAM_FILES)
        programs.push_back(std::make_unique<ShaderProgram>(files[0], files[1], nullptr));
    // Only the lights' and the arm's groups join the scene's tree; the texture, programs and
    // particle system add no properties.
    properties_.add(pointLight.properties())
        ->add(directionalLight.properties())
        ->add(arm.properties());
}

void Scene::draw() {
    // Lights go first, so the arm is drawn under this frame's lighting.
    pointLight.draw();
    directionalLight.draw();
    arm.draw();
}

bool Scene::reloadResources() {
    // Loading stops at the first failure, leaving every later program unloaded.
    if (!checkerTexture.load()) return false;
    for (auto& program : programs)
        if (!program->load()) return false;
    return true;
}
