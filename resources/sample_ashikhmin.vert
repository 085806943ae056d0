#version 120
// Eye-space frame (normal and tangent) for the anisotropic Ashikhmin-Shirley model.

varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 eyeTangent;

void main()
{
    // A tangent across the surface, around the model's vertical axis where it can be.
    vec3 axis = abs(gl_Normal.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = cross(axis, gl_Normal);

    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    eyeNormal = normalize(gl_NormalMatrix * gl_Normal);
    eyeTangent = normalize(mat3(gl_ModelViewMatrix) * tangent);
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
