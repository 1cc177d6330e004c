in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
uniform int uFont;
out vec4 fragColor;
#if SCENE_DEPTH
uniform sampler2D uSceneDepth;
uniform vec3 uDepthParams;  // near, far, 1 when orthographic
uniform vec2 uFrameSize;
uniform vec2 uSceneTexel;
float ViewDepth(float d) {
    float n = uDepthParams.x, f = uDepthParams.y;
    float perspective = 2.0 * n * f / max(f + n - (2.0 * d - 1.0) * (f - n), 1e-6);
    return mix(perspective, n + d * (f - n), uDepthParams.z);
}
#endif
void main() {
#if SCENE_DEPTH
    // The scene was drawn smaller: the nearest of the four scene pixels around this one hides
    // the text (so nothing shows through at an edge), with some slack for the coarser depth.
    vec2 at = gl_FragCoord.xy / uFrameSize;
    vec2 h = 0.5 * uSceneTexel;
    float d = min(min(texture(uSceneDepth, at - h).r, texture(uSceneDepth, at + h).r),
                  min(texture(uSceneDepth, at + vec2(h.x, -h.y)).r, texture(uSceneDepth, at + vec2(-h.x, h.y)).r));
    float scene = ViewDepth(d);
    if (ViewDepth(gl_FragCoord.z) > scene * 1.01 + 0.02) discard;
#endif
    vec4 t = texture(uTex, vUv);
    vec4 c = vColor * (uFont == 1 ? vec4(1.0, 1.0, 1.0, t.r) : t);
    if (c.a < 0.004) discard;
    fragColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
