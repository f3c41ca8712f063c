#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/ShaderProgram.h"
#include "support/Files.h"
#include "support/GlWindow.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

TEST(ShaderProgramTest, TheGameProgramsBuild) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    // Each quad program has what its draw sets: the texture program a
    // texture and a tint, the colour program a tint, the picture program a
    // texture.
    struct Case {
        const char* fragment;
        bool texture, tint;
    };
    for (const Case& c :
         {Case{"texture.ps", true, true}, Case{"colour.ps", false, true}, Case{"picture.ps", true, false}}) {
        ShaderProgram program;
        EXPECT_TRUE(program.initialise("Data/ShaderFiles/texture.vs", std::string("Data/ShaderFiles/") + c.fragment,
                                       &gl.context, &gl.window))
            << c.fragment;
        EXPECT_EQ(program.shaderTextureLocation != -1, c.texture) << c.fragment;
        EXPECT_EQ(program.tintColorLocation != -1, c.tint) << c.fragment;
        program.release();
    }
    // The font program has none of the texture program's uniforms: it reports
    // failure, yet it is linked and usable.
    ShaderProgram font;
    EXPECT_FALSE(font.initialise("Data/ShaderFiles/font.vs", "Data/ShaderFiles/font.ps", &gl.context, &gl.window));
    EXPECT_TRUE(font.linked());
    font.release();
}

TEST(ShaderProgramTest, ReadingAndCompilingFailuresAreReportedWhereTheyBelong) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    testing::internal::CaptureStdout();
    ShaderProgram p;
    EXPECT_FALSE(p.initialise("missing.vs", "Data/ShaderFiles/texture.ps", &gl.context, &gl.window));
    EXPECT_FALSE(p.initialise("Data/ShaderFiles/texture.vs", "missing.ps", &gl.context, &gl.window));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "vertex shader not working\npixel shader not working\n");

    // An empty shader is handed to the compiler, which refuses it.
    folder.write("empty.vs", "");
    EXPECT_EQ(readShaderFile("empty.vs"), std::string());
    // The player would get a message box; a test (as any automated run)
    // gets its text on standard error and goes on at once.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(p.initialise("empty.vs", "Data/ShaderFiles/texture.ps", &gl.context, &gl.window));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error compiling shader."), std::string::npos);
    EXPECT_FALSE(readFileText(ShaderProgram::kCompileLog).empty());
    EXPECT_FALSE(fs::exists(ShaderProgram::kLinkLog));
}

TEST(ShaderProgramTest, ALinkFailureWritesOnlyTheLinkLogOneFolderUp) {
    GlWindow gl;
    ASSERT_TRUE(gl.ok());
    ScratchFolder folder{ScratchFolder::BuiltData};
    // Both compile, but the fragment shader has no main.
    folder.write(
        "a.vs", "#version 330 core\nin vec3 inputPosition;\nvoid main() { gl_Position = vec4(inputPosition, 1.0); }\n");
    folder.write("a.ps", "#version 330 core\nout vec4 c;\nvoid helper() { c = vec4(1.0); }\n");
    ShaderProgram p;
    EXPECT_FALSE(p.initialise("a.vs", "a.ps", &gl.context, &gl.window));
    EXPECT_FALSE(p.linked());
    // No compile log means that both shaders passed that stage.
    EXPECT_FALSE(fs::exists(ShaderProgram::kCompileLog));
    // Spelled out from the scratch folder's parent instead of through kLinkLog, so the place on
    // disk itself is checked.
    EXPECT_TRUE(fs::exists(fs::path(folder.path()).parent_path() / "Log" / "linker-error.txt"));
}
