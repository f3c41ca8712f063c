#version 330 core
// One glyph corner: x, y on the plane z = 0 in world units, then u, v.
in vec4 inputPosition;

uniform mat4 projection;

out vec2 texCoord;

void main() {
    gl_Position = vec4(inputPosition.xy, 0.0, 1.0) * projection;
    texCoord = inputPosition.zw;
}
