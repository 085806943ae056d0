#version 120
// Phong lighting of the front material by the scene's two lights (0: directional, 1: point).

varying vec3 eyePosition;
varying vec3 eyeNormal;

const int LIGHT_COUNT = 2;

void main()
{
    vec3 n = normalize(eyeNormal);
    if (!gl_FrontFacing)
        n = -n;
    vec3 toEye = normalize(-eyePosition);

    vec3 color = gl_FrontLightModelProduct.sceneColor.rgb;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec4 position = gl_LightSource[i].position;
        vec3 toLight;
        float attenuation = 1.0;
        if (position.w == 0.0) {
            toLight = normalize(position.xyz);
        } else {
            vec3 offset = position.xyz / position.w - eyePosition;
            float d = length(offset);
            toLight = offset / d;
            attenuation = 1.0 / (gl_LightSource[i].constantAttenuation +
                                 gl_LightSource[i].linearAttenuation * d +
                                 gl_LightSource[i].quadraticAttenuation * d * d);
        }

        float diffuse = max(dot(n, toLight), 0.0);
        float specular = 0.0;
        if (diffuse > 0.0) {
            vec3 mirrored = reflect(-toLight, n);
            specular = pow(max(dot(mirrored, toEye), 0.0), max(gl_FrontMaterial.shininess, 1.0));
        }

        color += gl_LightSource[i].ambient.rgb * gl_FrontMaterial.ambient.rgb;
        color += attenuation * (diffuse * gl_LightSource[i].diffuse.rgb * gl_FrontMaterial.diffuse.rgb +
                                specular * gl_LightSource[i].specular.rgb * gl_FrontMaterial.specular.rgb);
    }
    gl_FragColor = vec4(clamp(color, 0.0, 1.0), gl_FrontMaterial.diffuse.a);
}
