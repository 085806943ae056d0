#version 120
// Schlick's reflection model: his rational approximations of the Fresnel factor, of the
// microfacet distribution for a roughness and of the geometric attenuation.

uniform float roughness = 0.2;
uniform vec3 normalReflectance = vec3(0.95, 0.64, 0.54);
uniform vec3 diffuseReflectance = vec3(0.10, 0.07, 0.05);

varying vec3 eyePosition;
varying vec3 eyeNormal;

const float PI = 3.14159265;

float distribution(float t)
{
    float d = 1.0 + roughness * t * t - t * t;
    return roughness / (d * d);
}

float attenuation(float v)
{
    return v / (roughness - roughness * v + v);
}

void main()
{
    vec3 n = normalize(eyeNormal);
    vec3 toEye = normalize(-eyePosition);
    vec4 position = gl_LightSource[0].position;
    vec3 toLight = position.w == 0.0 ? normalize(position.xyz)
                                     : normalize(position.xyz / position.w - eyePosition);

    float nl = dot(n, toLight);
    float nv = dot(n, toEye);
    vec3 color = gl_LightModel.ambient.rgb * diffuseReflectance;
    if (nl > 0.0 && nv > 0.0) {
        vec3 h = normalize(toLight + toEye);
        float nh = max(dot(n, h), 0.0);
        float vh = max(dot(toEye, h), 0.0);
        vec3 fresnel = normalReflectance + (vec3(1.0) - normalReflectance) * pow(1.0 - vh, 5.0);
        float g = attenuation(nl) * attenuation(nv);
        vec3 specular = fresnel * g * distribution(nh) / (4.0 * PI * nl * nv);
        color += gl_LightSource[0].diffuse.rgb * (diffuseReflectance / PI + specular) * nl * PI;
    }
    gl_FragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
