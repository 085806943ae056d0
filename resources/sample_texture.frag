#version 120
// The texture of unit 0, lit by light 0 with a little ambient light.

uniform sampler2D image;

varying float diffuse;

void main()
{
    vec4 texel = texture2D(image, gl_TexCoord[0].st);
    gl_FragColor = vec4(texel.rgb * (0.25 + 0.75 * diffuse), texel.a);
}
