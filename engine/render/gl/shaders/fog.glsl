uniform vec3 uFogParams;
uniform vec3 uFogColor;
uniform vec3 uCamPos;
vec3 ApplyFog(vec3 rgb, vec3 world) {
#if FOG_MODE == 0
    return rgb;
#else
    float d = distance(world, uCamPos);
#if FOG_MODE == 1
    float visible = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
    float visible = exp(-uFogParams.z * d);
#else
    float visible = exp(-(uFogParams.z * d) * (uFogParams.z * d));
#endif
    return mix(uFogColor, rgb, visible);
#endif
}
