#version 120
// Cartoon shading: the diffuse light in a few flat bands, a hard highlight and a dark outline
// where the surface turns away from the eye.

uniform float bands = 4.0;
uniform float outline = 0.25;
uniform vec3 outlineColor = vec3(0.05, 0.05, 0.05);

varying vec3 eyePosition;
varying vec3 eyeNormal;

void main()
{
    vec3 n = normalize(eyeNormal);
    vec3 toEye = normalize(-eyePosition);
    vec4 position = gl_LightSource[0].position;
    vec3 toLight = position.w == 0.0 ? normalize(position.xyz)
                                     : normalize(position.xyz / position.w - eyePosition);

    if (abs(dot(n, toEye)) < outline) {
        gl_FragColor = vec4(outlineColor, 1.0);
        return;
    }

    float diffuse = max(dot(n, toLight), 0.0);
    float level = floor(diffuse * bands + 0.5) / bands;
    vec3 base = gl_FrontMaterial.diffuse.rgb * gl_Color.rgb;
    vec3 color = base * (0.3 + 0.7 * level);

    vec3 halfway = normalize(toLight + toEye);
    if (diffuse > 0.0 && pow(max(dot(n, halfway), 0.0), 64.0) > 0.5)
        color = vec3(1.0);

    gl_FragColor = vec4(color, 1.0);
}
