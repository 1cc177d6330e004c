in vec3 vWorld;
in vec3 vNormal;
in vec2 vFaceUv;
uniform vec3 uCamPos;
uniform vec3 uGlow;
uniform vec3 uShape;  // everywhere, at grazing angles, along face edges
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float rim = 1.0 - abs(dot(n, normalize(uCamPos - vWorld)));
    // Pixels to the nearest face edge, so the edge line keeps its width at any distance.
    vec2 px = min(vFaceUv, 1.0 - vFaceUv) / max(fwidth(vFaceUv), vec2(1e-6));
    float edge = 1.0 - clamp((min(px.x, px.y) - 1.5) * 0.5, 0.0, 1.0);
    fragColor = vec4(uGlow * (uShape.x + uShape.y * rim * rim + uShape.z * edge), 1.0);
}
