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
uniform vec4 uLightColor[8];
uniform vec4 uLightSpot[8];
#if TORCH
// The head torch: a spot at the camera along its view. (colour, 1 / range²), (direction, unused),
// (scale, offset) taking the cone's cosine to 0..1 across its soft edge.
uniform vec4 uTorchColor;
uniform vec4 uTorchDir;
uniform vec2 uTorchCone;
#endif
#if WORLD_UV
uniform vec4 uTexST;
uniform float uWorldUv;  // repeats per metre
#endif
#if BUMP
uniform float uBump;
#endif
#if RIM
uniform vec3 uRimColor;
#endif
out vec4 fragColor;
// pos: position, 1 / range²; spot: direction, cone scale; color: colour, cone offset. A point
// light's scale 0 and offset 1 make its cone everywhere.
vec3 LightFrom(vec4 pos, vec4 spot, vec4 color, vec3 n) {
    vec3 toLight = pos.xyz - vWorld;
    float d2 = dot(toLight, toLight);
    vec3 l = toLight * inversesqrt(max(d2, 1e-8));
    float a = clamp(1.0 - d2 * pos.w, 0.0, 1.0);
    a *= a;
    float s = clamp(dot(-l, spot.xyz) * spot.w + color.w, 0.0, 1.0);
    a *= s * s * (3.0 - 2.0 * s);
    return color.rgb * (a * max(dot(n, l), 0.0));
}
vec3 LocalLight(int i, vec3 n) { return LightFrom(uLightPos[i], uLightSpot[i], uLightColor[i], n); }
#if LIGHTING && LOCAL_LIGHTS == 2
// The instance's two lights, fetched once per vertex: indexing the uniform arrays per pixel is a
// gather in every lane on a software rasteriser.
flat in vec4 vLight0[3];
flat in vec4 vLight1[3];
#endif
#if TORCH
vec3 TorchLight(vec3 n) {
    vec3 toCam = uCamPos - vWorld;
    float d2 = dot(toCam, toCam);
    float inv = inversesqrt(max(d2, 1e-8));
    vec3 l = toCam * inv;
    float a = clamp(1.0 - d2 * uTorchColor.w, 0.0, 1.0);
    a *= a;
    // A soft cone: full from halfway in from the rim (smoothstep with its division folded).
    float s = clamp(dot(-l, uTorchDir.xyz) * uTorchCone.x + uTorchCone.y, 0.0, 1.0);
    a *= s * s * (3.0 - 2.0 * s);
    return uTorchColor.rgb * (a * max(dot(n, l), 0.0));
}
#endif
void main() {
#if LIGHTING && FLAT_FACES
    vec3 n = vFlatNormal;
#elif LIGHTING || RIM || WORLD_UV
    vec3 n = normalize(vNormal);
#endif
#if WORLD_UV
    // Laid in world metres on the plane the face most nearly lies in, so any size keeps one grain.
    vec3 an = abs(n);
    vec2 wuv = an.x >= an.y && an.x >= an.z ? vWorld.zy : an.y >= an.z ? vWorld.xz : vWorld.xy;
    vec2 uv = wuv * uWorldUv * uTexST.xy + uTexST.zw;
#else
    vec2 uv = vUv;
#endif
#if TEXTURED
    vec4 texel = texture(uTex, uv);
    vec4 base = texel * uColor;
#else
    vec4 base = uColor;
#endif
    vec3 rgb = base.rgb;
#if BUMP && TEXTURED
    // Height in the alpha, turned into a bent normal by how it changes across the screen:
    // no tangents needed, so any face of any mesh takes it.
    vec3 dpx = dFdx(vWorld), dpy = dFdy(vWorld);
    float dhx = dFdx(texel.a), dhy = dFdy(texel.a);
    vec3 r1 = cross(dpy, n), r2 = cross(n, dpx);
    float det = dot(dpx, r1);
    vec3 grad = sign(det) * (dhx * r1 + dhy * r2);
    n = normalize(abs(det) * n - uBump * 0.05 * grad);
    base.a = uColor.a;  // the alpha is height, not cover
#endif
#if LIGHTING
#if FLAT_FACES && !(BUMP && TEXTURED)
    vec3 light = vSunLight;
#else
    vec3 light = uAmbient + uDirColor * max(dot(n, uDirToLight), 0.0);
#endif
#if TORCH
    light += TorchLight(n);
#endif
#if LOCAL_LIGHTS > 0
    // LOCAL_LIGHTS is the most any instance of the batch takes (0, 2 or 8): a batch no lamp
    // reaches pays for no loop. Every pixel of an instance shares its list, so the loops
    // really end early.
#if LOCAL_LIGHTS == 2
    if (vLightsA.x >= 0.0) {
        light += LightFrom(vLight0[0], vLight0[1], vLight0[2], n);
        if (vLightsA.y >= 0.0) light += LightFrom(vLight1[0], vLight1[1], vLight1[2], n);
    }
#else
    for (int k = 0; k < 4; ++k) {
        int i = int(vLightsA[k]);
        if (i < 0) break;
        light += LocalLight(i, n);
    }
#endif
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
#if RIM
    // Grazing light on the outline, so a dark shape keeps its edge in a dark room.
    float g = 1.0 - abs(dot(n, normalize(uCamPos - vWorld)));
    rgb += uRimColor * (g * g * g);
#endif
    fragColor = vec4(ApplyFog(rgb, vWorld), uOpaque == 1 ? 1.0 : base.a);
}
