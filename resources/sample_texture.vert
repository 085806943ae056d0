#version 120
// Texture coordinates of unit 0 and a diffuse factor from light 0.

varying float diffuse;

void main()
{
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;
    vec3 toLight = gl_LightSource[0].position.w == 0.0
        ? normalize(gl_LightSource[0].position.xyz)
        : normalize(gl_LightSource[0].position.xyz - eyePosition.xyz);
    diffuse = max(dot(n, toLight), 0.0);
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
