// Anything in the scene that draws itself and exposes its animatable values as a property group.
#pragma once

#include "properties.h"

class ICamera;
class ParticleSystem;

class Model {
  public:
    explicit Model(const char* name) : properties_(name, false) {}
    virtual ~Model() = default;

    // Draws the model in the current OpenGL frame.
    virtual void draw() {}
    // (Re)loads the textures and shader programs the model owns; false when a load failed (the
    // failing loader has already told the user).
    virtual bool reloadResources() { return true; }
    // The model's own animatable camera, or null.
    virtual ICamera* camera() { return nullptr; }
    // The particle system that belongs to the model, or null.
    virtual ParticleSystem* particleSystem() { return nullptr; }

    GroupProperty* properties() { return &properties_; }

  protected:
    GroupProperty properties_;
};
