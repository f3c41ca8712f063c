/*
 * Keeps one list of function pointer types and names and expands it into a declaration for each,
 * so that a single edit to the list reaches every place that expands it. The pointers are shared
 * by the whole program and are usable only after GlContext::loadExtensions has succeeded with a
 * context current. Functions outside the list, such as glBindTexture, are called without the gl::
 * prefix.
 */
#pragma once
// The OpenGL entry points the game fetches by name at start-up, in the order
// they are fetched. Everything else comes straight from the GL library.
#include <GL/gl.h>
#include <GL/glext.h>

// X is a macro the user of the list supplies; it receives the pointer type and the name. An entry
// added here becomes a requirement: loading stops at the first name without an address, and
// GlContext::initialise then gives up its context. Each line but the last must end in its
// backslash, with nothing after it, or the list is cut short.
#define TUNNELRUSH_GL_FUNCTIONS(X)                                   \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                         \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                             \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                   \
    X(PFNGLBUFFERDATAPROC, glBufferData)                             \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                       \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                       \
    X(PFNGLCREATESHADERPROC, glCreateShader)                         \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                       \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                       \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                         \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)             \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                         \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)   \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                             \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                   \
    X(PFNGLGETATTRIBLOCATIONPROC, glGetAttribLocation)               \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)               \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                 \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                           \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                           \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                         \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)           \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)             \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)             \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                 \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                       \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                               \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                     \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray) \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                             \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                             \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                               \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                               \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                       \
    X(PFNGLCOMPRESSEDTEXIMAGE2DPROC, glCompressedTexImage2D)

// The fetched entry points, filled by GlContext::loadExtensions. Call them as
// gl::glBindBuffer(...).
namespace gl {
// The semicolon belongs here because the list puts nothing between its entries. With extern this
// reserves no storage, so each pointer needs exactly one definition in a source file.
#define TUNNELRUSH_DECLARE_GL(type, name) extern type name;
// For example, the glUniform1i entry becomes: extern PFNGLUNIFORM1IPROC glUniform1i; inside
// namespace gl, apart from any global function of that name.
TUNNELRUSH_GL_FUNCTIONS(TUNNELRUSH_DECLARE_GL)
#undef TUNNELRUSH_DECLARE_GL
}  // namespace gl
