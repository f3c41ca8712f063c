#pragma once
// One GLSL program built from a vertex and a fragment shader file: the texture
// and colour programs the quads are drawn with, and the font program of the
// text renderer.

#include <cstdint>
#include <optional>
#include <string>

class GlContext;
namespace platform {
class NativeWindow;
}

// The whole file, or nothing when it cannot be opened. An empty file reads as
// an empty text and is left to the compiler to refuse.
std::optional<std::string> readShaderFile(const std::string& path);

class ShaderProgram {
public:
    // Reads, compiles and links the pair. True only when the link succeeded
    // and the quad programs' projection matrix exists; which of the other
    // uniforms a program must have is its user's to check (the colour
    // program reads no texture, the picture program takes no tint). The font
    // program has none of them, so its caller uses the linked program
    // whatever this returns.
    bool initialise(const std::string& vertexPath, const std::string& fragmentPath, GlContext* context,
                    platform::NativeWindow* window);
    void release();

    bool linked() const { return linked_; }
    uint32_t program() const { return program_; }

    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    uint32_t program_ = 0;
    int32_t projectionMatrixLocation = -1;
    int32_t shaderTextureLocation = -1;  // -1 in the colour program
    int32_t tintColorLocation = -1;      // -1 in the picture program

    // Where the logs go: the compile log in the working folder, the link log
    // in the Log folder beside it.
    static constexpr const char* kCompileLog = "shader-error.txt";
    static constexpr const char* kLinkLog = "../Log/linker-error.txt";

private:
    bool linked_ = false;
};
