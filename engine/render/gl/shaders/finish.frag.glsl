// The scene finished at its own size (a quarter of the window's pixels at half scale; the
// nearest blit that enlarges it after is the driver's fast copy): an ordered dither to fewer
// levels, a grain that moves every frame, and a vignette. The interface draws after, clean.
in vec2 vAt;
uniform sampler2D uScene;
uniform vec4 uFinish;  // levels - 1, grain amount, vignette strength, frame seed
out vec4 fragColor;
void main() {
    ivec2 cell = ivec2(gl_FragCoord.xy);
    vec3 rgb = texelFetch(uScene, cell, 0).rgb;
    // 4 x 4 ordered dither from bits of the pixel (no table).
    int x = cell.x, y = cell.y;
    int m2a = (((x ^ y) & 1) << 1) | (y & 1);
    int m2b = ((((x >> 1) ^ (y >> 1)) & 1) << 1) | ((y >> 1) & 1);
    float bayer = (float(m2a * 4 + m2b) + 0.5) / 16.0 - 0.5;
    // Grain: an integer hash of the pixel and the frame, so a screenshot is repeatable.
    uint h = uint(x) * 1973u + uint(y) * 9277u + uint(uFinish.w) * 26699u;
    h = (h ^ (h >> 13u)) * 1274126177u;
    h ^= h >> 16u;
    float grain = (float(h & 1023u) / 1023.0 - 0.5) * uFinish.y;
    vec2 c = vAt - 0.5;
    float vignette = 1.0 - uFinish.z * dot(c, c);
    rgb = rgb * vignette + grain;
    rgb = floor(rgb * uFinish.x + bayer + 0.5) / uFinish.x;
    fragColor = vec4(rgb, 1.0);
}
