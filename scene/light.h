// Point and directional lights: models whose colour, position and switch are properties.
#pragma once

#include "model.h"
#include "properties.h"

class Light : public Model {
  public:
    Light(const char* name, unsigned int lightId, float x, float y, float z, float diffuseR,
          float diffuseG, float diffuseB, float specularR, float specularG, float specularB,
          float ambientR, float ambientG, float ambientB);

    unsigned int lightId() const { return lightId_; }

    BooleanProperty isOn;
    RGBProperty diffuse, specular, ambient;
    RangeProperty x, y, z;

  protected:
    // Sets the OpenGL light from the properties; w = 0 for a direction, 1 for a position.
    void applyLight(bool directional);

  private:
    unsigned int lightId_;
};

class PointLight : public Light {
  public:
    PointLight(const char* name, unsigned int lightId, float x, float y, float z, float diffuseR,
               float diffuseG, float diffuseB, float specularR, float specularG, float specularB,
               float ambientR, float ambientG, float ambientB, float quadratic, float linear,
               float constant);

    void draw() override;

    RangeProperty quadraticAttenuation, linearAttenuation, constantAttenuation;
};

class DirectionalLight : public Light {
  public:
    // The ambient colour of a directional light is always (0.1, 0.1, 0.1).
    DirectionalLight(const char* name, unsigned int lightId, float x, float y, float z,
                     float diffuseR, float diffuseG, float diffuseB, float specularR,
                     float specularG, float specularB);

    void draw() override;
};
