#pragma once
// Text from the TrueType fonts of Data/Font/: every font becomes, at start-up,
// one small picture per character (codes 0 to 127 at 48 pixels) kept side by
// side in one texture, so that a line of text is one draw call. Lines of a
// text are separated by the grave accent.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Vec4.h"
#include "graphics/Matrix.h"
#include "graphics/ShaderProgram.h"

struct Glyph {
    uint32_t texture = 0;  // the font's glyph texture
    int32_t width = 0, rows = 0;
    int32_t left = 0, top = 0;
    int32_t advance = 0;                   // 1/64 pixel
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // where the glyph sits in the texture
};

struct Font {
    std::map<signed char, Glyph> characters;
    uint32_t texture = 0;
    uint32_t vertexArray = 0, vertexBuffer = 0;
    std::size_t bufferBytes = 0;
    // The line step: rows of the glyph "A" (0 when the font has none).
    int32_t rowsOfA() const;
};

class TextRenderer {
public:
    static TextRenderer& instance();

    // Builds the font program, lists Data/Font/*.ttf and loads every font.
    void initialiseText();
    // A run without a window: every font's letters are measured as a drawn
    // run measures them (the game lays out text by them: the news ticker),
    // with no texture and no OpenGL call.
    void loadFontMetrics();
    // `upload` false: the letters' sizes and advances only.
    void loadFont(const std::string& path, bool upload = true);
    // Every font of Data/Font/, with its atlas uploaded or (a run without a
    // context) its letters measured only.
    void loadFonts(bool upload);

    // `viewProjection` is transpose(view x projection) of the camera to draw
    // through; (x, y) is the first line's pen position on the plane z = 0.
    void drawText(const std::string& fontName, const Colour& colour, const std::string& text, float x, float y,
                  float scale, const Mat4& viewProjection);
    void drawLines(const Font* font, const std::string& text, float x, float y, float glyphScale, const Colour& colour,
                   const Mat4& viewProjection);
    void renderLine(const Font* font, const char* text, std::size_t length, float x, float y, float glyphScale,
                    const Colour& colour, const Mat4& viewProjection);

    const Font* findFont(const std::string& name) const;

    std::vector<std::string> fontPaths;
    std::map<std::string, Font> fonts;
    ShaderProgram fontProgram;

private:
    int32_t projectionLocation_ = -1, colourLocation_ = -1;
    std::vector<float> vertices_;  // reused: a line is built here, then drawn at once
};
