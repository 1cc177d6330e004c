uniform vec3 uFogParams;
uniform vec3 uFogColor;
uniform vec3 uCamPos;
vec3 ApplyFog(vec3 rgb, vec3 world) {
#if FOG_MODE == 0
    return rgb;
#else
#if FOG_MODE == 3
    // exp(-(k d)^2) = 2^(-k^2 log2(e) |v|^2): no square root per pixel, the constant folded.
    vec3 v = world - uCamPos;
    float visible = exp2(uFogParams.z * dot(v, v));
#else
    float d = distance(world, uCamPos);
#endif
#if FOG_MODE == 1
    float visible = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
    float visible = exp2(uFogParams.z * d);
#endif
    return mix(uFogColor, rgb, visible);
#endif
}
