#version 120
// Ward's anisotropic model: an elliptical Gaussian highlight with roughness alphaX along the
// tangent and alphaY across it, over a Lambertian base.

uniform float alphaX = 0.15;
uniform float alphaY = 0.45;
uniform vec3 diffuseReflectance = vec3(0.15, 0.20, 0.45);
uniform vec3 specularReflectance = vec3(0.35, 0.35, 0.35);

varying vec3 eyePosition;
varying vec3 eyeNormal;
varying vec3 eyeTangent;

const float PI = 3.14159265;

void main()
{
    vec3 n = normalize(eyeNormal);
    vec3 x = normalize(eyeTangent - dot(eyeTangent, n) * n);
    vec3 y = cross(n, x);
    vec3 toEye = normalize(-eyePosition);
    vec4 position = gl_LightSource[0].position;
    vec3 toLight = position.w == 0.0 ? normalize(position.xyz)
                                     : normalize(position.xyz / position.w - eyePosition);

    float nl = dot(n, toLight);
    float nv = dot(n, toEye);
    vec3 color = gl_LightModel.ambient.rgb * diffuseReflectance;
    if (nl > 0.0 && nv > 0.0) {
        vec3 h = normalize(toLight + toEye);
        float hx = dot(h, x) / alphaX;
        float hy = dot(h, y) / alphaY;
        float hn = max(dot(h, n), 1e-4);
        float gauss = exp(-(hx * hx + hy * hy) / (hn * hn));
        vec3 specular = specularReflectance * gauss / (4.0 * PI * alphaX * alphaY * sqrt(nl * nv));
        color += gl_LightSource[0].diffuse.rgb * (diffuseReflectance / PI + specular) * nl * PI;
    }
    gl_FragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
