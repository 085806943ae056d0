#version 120
// Ashikhmin-Shirley anisotropic Phong BRDF: a Fresnel-weighted glossy lobe with the exponents
// nu along the tangent and nv across it, over a diffuse term that saves the energy the gloss
// reflects.

uniform float nu = 200.0;
uniform float nv = 20.0;
uniform vec3 diffuseReflectance = vec3(0.45, 0.25, 0.10);
uniform vec3 specularReflectance = vec3(0.20, 0.20, 0.20);

varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 eyeTangent;

const float PI = 3.14159265;

void main()
{
    vec3 n = normalize(eyeNormal);
    vec3 t = normalize(eyeTangent - dot(eyeTangent, n) * n);
    vec3 b = cross(n, t);
    vec3 k2 = normalize(-eyePosition);
    vec4 position = gl_LightSource[0].position;
    vec3 k1 = position.w == 0.0 ? normalize(position.xyz)
                                : normalize(position.xyz / position.w - eyePosition);

    float nl = max(dot(n, k1), 0.0);
    float nv2 = max(dot(n, k2), 0.0);
    vec3 color = gl_LightModel.ambient.rgb * diffuseReflectance;
    if (nl > 0.0 && nv2 > 0.0) {
        vec3 h = normalize(k1 + k2);
        float nh = max(dot(n, h), 0.0);
        float hk = max(dot(h, k1), 1e-4);
        float ht = dot(h, t);
        float hb = dot(h, b);
        float exponent = (nu * ht * ht + nv * hb * hb) / max(1.0 - nh * nh, 1e-4);
        vec3 fresnel = specularReflectance +
                       (vec3(1.0) - specularReflectance) * pow(1.0 - hk, 5.0);
        vec3 glossy = sqrt((nu + 1.0) * (nv + 1.0)) / (8.0 * PI) * pow(nh, exponent) /
                      (hk * max(nl, nv2)) * fresnel;
        vec3 diffuse = 28.0 * diffuseReflectance / (23.0 * PI) *
                       (vec3(1.0) - specularReflectance) *
                       (1.0 - pow(1.0 - nl / 2.0, 5.0)) * (1.0 - pow(1.0 - nv2 / 2.0, 5.0));
        color += gl_LightSource[0].diffuse.rgb * (diffuse + glossy) * nl * PI;
    }
    gl_FragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
