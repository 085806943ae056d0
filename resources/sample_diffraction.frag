#version 120
// A diffraction grating (like the surface of a compact disc): light of wavelength w leaves the
// grooves of spacing d where d * |dot(t, l + v)| = m * w for a whole order m, giving rainbow
// bands over a dim anisotropic sheen.

uniform float grooveSpacing = 1600.0;  // nanometres
uniform vec3 baseColor = vec3(0.12, 0.12, 0.14);

varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 eyeTangent;

const int ORDERS = 6;

// A smooth bump of height 1 at centre, 0 beyond width.
float bump(float x, float centre, float width)
{
    float y = (x - centre) / width;
    return max(1.0 - y * y, 0.0);
}

// An approximate colour of visible light, 0 outside 380-700 nm.
vec3 spectralColor(float wavelength)
{
    float x = (wavelength - 380.0) / 320.0;
    if (x < 0.0 || x > 1.0)
        return vec3(0.0);
    return vec3(bump(x, 0.80, 0.28) + 0.3 * bump(x, 0.05, 0.12),
                bump(x, 0.50, 0.25),
                bump(x, 0.20, 0.22));
}

void main()
{
    vec3 n = normalize(eyeNormal);
    vec3 t = normalize(eyeTangent - dot(eyeTangent, n) * n);
    vec3 toEye = normalize(-eyePosition);
    vec4 position = gl_LightSource[0].position;
    vec3 toLight = position.w == 0.0 ? normalize(position.xyz)
                                     : normalize(position.xyz / position.w - eyePosition);

    vec3 color = baseColor * (0.3 + 0.7 * max(dot(n, toLight), 0.0));
    float nl = dot(n, toLight);
    float nv = dot(n, toEye);
    if (nl > 0.0 && nv > 0.0) {
        float u = abs(dot(t, toLight + toEye));
        vec3 rainbow = vec3(0.0);
        for (int m = 1; m <= ORDERS; ++m)
            rainbow += spectralColor(grooveSpacing * u / float(m));
        // The grooves scatter mostly near the mirror direction across them.
        vec3 h = normalize(toLight + toEye);
        float across = dot(h, cross(n, t));
        float sheen = exp(-across * across / 0.02);
        color += gl_LightSource[0].diffuse.rgb * (rainbow * sheen + 0.2 * pow(max(dot(n, h), 0.0), 32.0));
    }
    gl_FragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
