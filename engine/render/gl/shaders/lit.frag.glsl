in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vLightsA;
flat in vec4 vLightsB;
#if LIGHTING && FLAT_FACES
flat in vec3 vFlatNormal;
flat in vec3 vSunLight;
#endif
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uOpaque;
uniform vec3 uAmbient;
uniform vec3 uDirColor;
uniform vec3 uDirToLight;
uniform vec4 uLightPos[8];
uniform vec3 uLightColor[8];
uniform vec4 uLightSpot[8];
out vec4 fragColor;
vec3 LocalLight(int i, vec3 n) {
    vec3 toLight = uLightPos[i].xyz - vWorld;
    float d = length(toLight);
    vec3 l = toLight / max(d, 1e-4);
    float t = d / max(uLightPos[i].w, 1e-4);
    float a = clamp(1.0 - t * t, 0.0, 1.0);
    a *= a;
    // Point lights carry a cosine of -2, which no direction reaches: a full cone.
    float c = dot(-l, uLightSpot[i].xyz);
    a *= uLightSpot[i].w < -1.5 ? 1.0 : smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.25), c);
    return uLightColor[i] * (a * max(dot(n, l), 0.0));
}
void main() {
#if TEXTURED
    vec4 base = texture(uTex, vUv) * uColor;
#else
    vec4 base = uColor;
#endif
    vec3 rgb = base.rgb;
#if LIGHTING
#if FLAT_FACES
    vec3 n = vFlatNormal;
    vec3 light = vSunLight;
#else
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient + uDirColor * max(dot(n, uDirToLight), 0.0);
#endif
#if LOCAL_LIGHTS > 0
    // LOCAL_LIGHTS is the most any instance of the batch takes (0, 2 or 8): a batch no lamp
    // reaches pays for no loop. Every pixel of an instance shares its list, so the loops
    // really end early.
    for (int k = 0; k < (LOCAL_LIGHTS < 4 ? LOCAL_LIGHTS : 4); ++k) {
        int i = int(vLightsA[k]);
        if (i < 0) break;
        light += LocalLight(i, n);
    }
#if LOCAL_LIGHTS > 4
    if (vLightsB.x >= 0.0) {
        for (int k = 0; k < 4; ++k) {
            int i = int(vLightsB[k]);
            if (i < 0) break;
            light += LocalLight(i, n);
        }
    }
#endif
#endif
    rgb *= light;
#endif
    rgb += uEmission;
    fragColor = vec4(ApplyFog(rgb, vWorld), uOpaque == 1 ? 1.0 : base.a);
}
