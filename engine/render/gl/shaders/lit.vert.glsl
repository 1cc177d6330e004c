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
#if LIGHTING && LOCAL_LIGHTS == 2
uniform vec4 uLightPos[8];
uniform vec4 uLightColor[8];
uniform vec4 uLightSpot[8];
flat out vec4 vLight0[3];
flat out vec4 vLight1[3];
#endif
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
#if LIGHTING && LOCAL_LIGHTS == 2
    // -1 ends the list: whatever slot 0 holds is not read then.
    int i0 = max(int(iLightsA.x), 0), i1 = max(int(iLightsA.y), 0);
    vLight0[0] = uLightPos[i0];
    vLight0[1] = uLightSpot[i0];
    vLight0[2] = uLightColor[i0];
    vLight1[0] = uLightPos[i1];
    vLight1[1] = uLightSpot[i1];
    vLight1[2] = uLightColor[i1];
#endif
    vLightsB = iLightsB;
    gl_Position = uViewProj * world;
}
