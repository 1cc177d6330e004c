// One triangle over the whole frame; the scene target is read by where each pixel lands.
out vec2 vAt;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vAt = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
