/*
 * Turns a vertex and a fragment source file into a linked GL program and looks up its uniform
 * locations. Both texts are read before any GL object is created; then come compiling, linking and
 * the lookups, in that order. Unreadable files are reported on the console, compile and link
 * errors in a log file and a message box. After a failed compile or link the objects stay in the
 * members until release deletes them.
 */
#include "graphics/ShaderProgram.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/Console.h"
#include "core/Files.h"
#include "core/JsonRead.h"
#include "core/Mods.h"
#include "graphics/GlFunctions.h"
#include "platform/Platform.h"

std::optional<std::string> readShaderFile(const std::string& path) {
    std::string text;
    if (!files::readWhole(mods::resolve(path), text, nullptr, json::kMaxFileBytes)) return std::nullopt;
    return text;
}

namespace {
// Writes a log, creating its folder when missing, so the message is never lost.
void writeLog(const std::string& path, const std::string& text) {
    const std::filesystem::path p(files::writePath(path));
    std::error_code ec;
    // Failure is reported into ec instead of thrown, so the caller still gets to show its message
    // box.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string shaderLog(GLuint shader) {
    // GL counts the terminating null, so a two-letter log reports 3; the trailing nulls are
    // trimmed below. A length of 0 skips the fetch and gives an empty string.
    GLint length = 0;
    gl::glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(std::size_t(length > 0 ? length : 0), '\0');
    if (length > 0) gl::glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && log.back() == '\0') log.pop_back();
    return log;
}

bool compiled(GLuint shader) {
    GLint status = GL_FALSE;
    gl::glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return true;
    writeLog(ShaderProgram::kCompileLog, shaderLog(shader));
    platform::showMessageBox("Error", "Error compiling shader.  Check shader-error.txt for message.");
    return false;
}
}  // namespace

bool ShaderProgram::initialise(const std::string& vertexPath, const std::string& fragmentPath, GlContext*,
                               platform::NativeWindow*) {
    std::optional<std::string> vertexText = readShaderFile(vertexPath);
    if (!vertexText) {
        console::line("vertex shader not working");
        return false;
    }
    std::optional<std::string> fragmentText = readShaderFile(fragmentPath);
    if (!fragmentText) {
        console::line("pixel shader not working");
        return false;
    }
    vertexShader = gl::glCreateShader(GL_VERTEX_SHADER);
    fragmentShader = gl::glCreateShader(GL_FRAGMENT_SHADER);
    // These pointers borrow from the two texts, which must live until glShaderSource has copied
    // them.
    const char* vs = vertexText->c_str();
    const char* fs = fragmentText->c_str();
    gl::glShaderSource(vertexShader, 1, &vs, nullptr);
    gl::glShaderSource(fragmentShader, 1, &fs, nullptr);
    gl::glCompileShader(vertexShader);
    gl::glCompileShader(fragmentShader);
    // A failed vertex shader ends the check, so one log is written and one box shown even if both
    // are broken.
    if (!compiled(vertexShader) || !compiled(fragmentShader)) return false;

    program_ = gl::glCreateProgram();
    gl::glAttachShader(program_, vertexShader);
    gl::glAttachShader(program_, fragmentShader);
    // Bindings take effect only at the next link, so they must precede glLinkProgram. The numbers
    // match the attribute slots createMesh fills: 0 position, 1 colour, 2 texture coordinates.
    gl::glBindAttribLocation(program_, 0, "inputPosition");
    gl::glBindAttribLocation(program_, 1, "inputColor");
    gl::glBindAttribLocation(program_, 2, "inputTexCoord");
    gl::glLinkProgram(program_);

    GLint status = GL_FALSE;
    gl::glGetProgramiv(program_, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        GLint length = 0;
        gl::glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::string log(std::size_t(length > 0 ? length : 0), '\0');
        if (length > 0) gl::glGetProgramInfoLog(program_, length, nullptr, log.data());
        while (!log.empty() && log.back() == '\0') log.pop_back();
        writeLog(kLinkLog, log);
        platform::showMessageBox("Linker Error", "Error compiling linker.  Check linker-error.txt for message.");
        return false;
    }
    linked_ = true;
    projectionMatrixLocation = gl::glGetUniformLocation(program_, "projectionMatrix");
    tintColorLocation = gl::glGetUniformLocation(program_, "tintColor");
    shaderTextureLocation = gl::glGetUniformLocation(program_, "shaderTexture");
    // Only the projection matrix is mandatory. The other two locations may be -1, as in a program
    // without a tint, which flushBatch checks for.
    return projectionMatrixLocation != -1;
}

// Copes with a half-finished initialise by skipping ids that are 0, and zeroes them all so that a
// second call does nothing. Shaders are detached first because GL keeps a deleted shader alive
// while it is attached.
void ShaderProgram::release() {
    if (program_) {
        if (vertexShader) gl::glDetachShader(program_, vertexShader);
        if (fragmentShader) gl::glDetachShader(program_, fragmentShader);
    }
    if (vertexShader) gl::glDeleteShader(vertexShader);
    if (fragmentShader) gl::glDeleteShader(fragmentShader);
    if (program_) gl::glDeleteProgram(program_);
    vertexShader = fragmentShader = program_ = 0;
    linked_ = false;
}
