#version 330 core
// Every sprite and coloured quad. The matrix arrives as the complete model,
// view and projection transform; the position is a row vector on its left.
in vec3 inputPosition;
// Three colour values from a sprite's own quad (alpha then reads as 1), four
// when a batch carries each quad's tint in its vertices.
in vec4 inputColor;
in vec2 inputTexCoord;

uniform mat4 projectionMatrix;
// A quad drawn on its own brings its tint here (a batch brings white): the
// tint is applied per corner, so the fragment programs stay the bare form.
uniform vec4 tintColor;

out vec4 vertexColor;
out vec2 texCoord;

void main() {
    gl_Position = vec4(inputPosition, 1.0) * projectionMatrix;
    vertexColor = inputColor * tintColor;
    texCoord = inputTexCoord;
}
