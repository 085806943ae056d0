#version 120
// The interpolated vertex colour, as it is.

varying vec4 shade;

void main()
{
    gl_FragColor = shade;
}
