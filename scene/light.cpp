/*
 * Builds each light's properties: an on switch, three colours and a position, plus three
 * attenuation factors for a point light. The group starts collapsed, and the OpenGL light number
 * is kept for the drawing code to address.
 */
#include "light.h"

Light::Light(const char* name, unsigned int lightId, float x_, float y_, float z_, float diffuseR,
             float diffuseG, float diffuseB, float specularR, float specularG, float specularB,
             float ambientR, float ambientG, float ambientB)
    : Model(name),
      isOn("This light is on", true),
      diffuse("Diffuse", diffuseR, diffuseG, diffuseB),
      specular("Specular", specularR, specularG, specularB),
      ambient("Ambient", ambientR, ambientG, ambientB),
      x("Light X", -10, 10, x_, 0.1f),
      y("Light Y", -10, 10, y_, 0.1f),
      z("Light Z", -10, 10, z_, 0.1f),
      lightId_(lightId) {
    // Properties appear in the group in this order; each add's result takes the next add.
    properties_.add(&isOn)->add(&diffuse)->add(&specular)->add(&ambient)->add(&x)->add(&y)->add(&z);
    properties_.setCollapsed(true);
}

PointLight::PointLight(const char* name, unsigned int lightId, float x_, float y_, float z_,
                       float diffuseR, float diffuseG, float diffuseB, float specularR,
                       float specularG, float specularB, float ambientR, float ambientG,
                       float ambientB, float quadratic, float linear, float constant)
    : Light(name, lightId, x_, y_, z_, diffuseR, diffuseG, diffuseB, specularR, specularG,
            specularB, ambientR, ambientG, ambientB),
      quadraticAttenuation("Quadratic Attenuation ^ 5", 0, 1, quadratic, 0.05f),
      linearAttenuation("Linear Attenuation ^ 5", 0, 1, linear, 0.05f),
      constantAttenuation("Constant Attenuation ^ 5", 0, 1, constant, 0.05f) {
    // They follow the base light's seven properties in the group.
    properties_.add(&quadraticAttenuation)->add(&linearAttenuation)->add(&constantAttenuation);
}

DirectionalLight::DirectionalLight(const char* name, unsigned int lightId, float x_, float y_,
                                   float z_, float diffuseR, float diffuseG, float diffuseB,
                                   float specularR, float specularG, float specularB)
    : Light(name, lightId, x_, y_, z_, diffuseR, diffuseG, diffuseB, specularR, specularG,
            specularB, 0.1f, 0.1f, 0.1f) {}
