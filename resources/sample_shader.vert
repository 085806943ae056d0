#version 120
// A simple sample: diffuse lighting by light 0, worked out per vertex.

varying vec4 shade;

void main()
{
    vec3 n = normalize(gl_NormalMatrix * gl_Normal);
    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;
    vec3 toLight = gl_LightSource[0].position.w == 0.0
        ? normalize(gl_LightSource[0].position.xyz)
        : normalize(gl_LightSource[0].position.xyz - eyePosition.xyz);
    float diffuse = max(dot(n, toLight), 0.0);
    shade = vec4(gl_Color.rgb * (0.2 + 0.8 * diffuse), gl_Color.a);
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
}
