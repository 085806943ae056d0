#version 120
// Eye-space frame for the diffraction grating, whose grooves run across the tangent.

varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 eyeTangent;

void main()
{
    vec3 axis = abs(gl_Normal.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = cross(axis, gl_Normal);

    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    eyeNormal = normalize(gl_NormalMatrix * gl_Normal);
    eyeTangent = normalize(mat3(gl_ModelViewMatrix) * tangent);
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
