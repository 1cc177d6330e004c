layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iLightsA;
layout(location = 11) in vec4 iLightsB;
uniform mat4 uViewProj;
uniform vec4 uTexST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vFaceUv;
flat out vec4 vLightsA;
flat out vec4 vLightsB;
#if LIGHTING && FLAT_FACES
uniform vec3 uAmbient;
uniform vec3 uDirColor;
uniform vec3 uDirToLight;
flat out vec3 vFlatNormal;
flat out vec3 vSunLight;
#endif
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
#if LIGHTING && FLAT_FACES
    // The face's one normal: the sun on it is one value, so it is not worked out per pixel
    // (unless a bump bends the normal per pixel).
    vFlatNormal = normalize(vNormal);
    vSunLight = uAmbient + uDirColor * max(dot(vFlatNormal, uDirToLight), 0.0);
#endif
    vUv = aUv * uTexST.xy + uTexST.zw;
    vFaceUv = aUv;
    vLightsA = iLightsA;
    vLightsB = iLightsB;
    gl_Position = uViewProj * world;
}
