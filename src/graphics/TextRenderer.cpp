/*
 * Turns TrueType files into glyph atlases and draws text from them as textured quads. Loading
 * renders codes 0 to 127 with FreeType, packs the bitmaps into one texture per font and enters the
 * font under its bare file name; a load without upload keeps just the glyph measures. Drawing goes
 * from drawText, which finds the font, through drawLines, which cuts the text at line breaks, to
 * renderLine, which builds the quads and issues one draw call per line. The uploading load and the
 * drawing need a current GL context, and initialiseText has to come before the drawing because it
 * sets up the program and its uniform locations.
 */
#include "graphics/TextRenderer.h"

#include <ft2build.h>

#include "core/Console.h"
#include "core/Mods.h"
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "core/Assets.h"
#include "graphics/GlFunctions.h"

namespace {
constexpr int kPixelSize = 48;
constexpr int kAtlasWidth = 1024;
// Space around each glyph so that linear filtering and the smaller mipmaps
// never pick up a neighbour.
constexpr int kPadding = 4;
// drawLines cuts the text at this character, so it never shows as a glyph there.
constexpr char kLineBreak = '`';
}  // namespace

// The height of the capital A in bitmap pixels, from which drawLines derives its line step. A font
// without an A gives 0, and its lines then fall on top of each other.
int32_t Font::rowsOfA() const {
    auto it = characters.find('A');
    return it == characters.end() ? 0 : it->second.rows;
}

TextRenderer& TextRenderer::instance() {
    static TextRenderer renderer;
    return renderer;
}

void TextRenderer::initialiseText() {
    // The result is ignored on purpose: initialise also asks for the quad programs' projection
    // matrix, which the font program lacks. The program id decides instead.
    fontProgram.initialise("Data/ShaderFiles/font.vs", "Data/ShaderFiles/font.ps", nullptr, nullptr);
    if (fontProgram.program()) {
        projectionLocation_ = gl::glGetUniformLocation(fontProgram.program(), "projection");
        colourLocation_ = gl::glGetUniformLocation(fontProgram.program(), "textColor");
    }
    loadFonts(true);
}

// Without upload loadFont makes no GL call, so the glyph measures can be had without a context.
void TextRenderer::loadFontMetrics() { loadFonts(false); }

void TextRenderer::loadFonts(bool upload) {
    listAssets("Data/Font/*.ttf");
    const std::vector<std::string> paths = fontPaths;
    for (const std::string& path : paths) loadFont(path, upload);
}

void TextRenderer::loadFont(const std::string& path, bool upload) {
    // The path may be just a part of a listed one, such as the bare file name; the first match
    // wins.
    auto known = std::find_if(fontPaths.begin(), fontPaths.end(),
                              [&](const std::string& p) { return p.find(path) != std::string::npos; });
    if (known == fontPaths.end()) {
        console::line("Error! Cannot find font ", path, "!");
        return;
    }
    const std::string file = *known;
    FT_Library library;
    if (FT_Init_FreeType(&library)) {
        console::line("ERROR::FREETYPE: Could not init FreeType Library");
        return;
    }
    FT_Face face;
    if (FT_New_Face(library, mods::resolve(file).c_str(), 0, &face)) {
        console::line("ERROR::FREETYPE: Failed to load font");
        FT_Done_FreeType(library);
        return;
    }
    // Width 0 means the same as the height.
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    if (upload) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // Render every glyph first, then place them on shelves in one texture.
    struct Rendered {
        Glyph glyph;
        std::vector<unsigned char> bitmap;
        int x = 0, y = 0;
    };
    std::map<signed char, Rendered> rendered;
    for (int code = 0; code < 128; ++code) {
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER)) {
            console::line("ERROR::FREETYTPE: Failed to load Glyph");
            continue;
        }
        // FreeType reuses this slot for the next character, so measures and pixels are copied out
        // before the loop goes on.
        const FT_GlyphSlot slot = face->glyph;
        Rendered r;
        r.glyph.width = int32_t(slot->bitmap.width);
        r.glyph.rows = int32_t(slot->bitmap.rows);
        r.glyph.left = slot->bitmap_left;
        r.glyph.top = slot->bitmap_top;
        // In 1/64 pixel; renderLine converts it.
        r.glyph.advance = int32_t(slot->advance.x);
        r.bitmap.resize(std::size_t(r.glyph.width) * std::size_t(r.glyph.rows));
        // Copied row by row because the pitch, the distance between FreeType's rows, may differ
        // from the width. A blank such as the space has no rows to copy but is still kept for its
        // advance.
        for (int row = 0; row < r.glyph.rows; ++row)
            std::memcpy(r.bitmap.data() + std::size_t(row) * std::size_t(r.glyph.width),
                        slot->bitmap.buffer + std::ptrdiff_t(row) * slot->bitmap.pitch, std::size_t(r.glyph.width));
        rendered[static_cast<signed char>(code)] = std::move(r);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::string::size_type slash = path.find_last_of('/');
    std::string key = slash == std::string::npos ? path : path.substr(slash + 1);
    // Measures alone: these glyphs get no atlas place, and the font no texture or buffers.
    if (!upload) {
        Font font;
        for (const auto& [code, r] : rendered) font.characters[code] = r.glyph;
        fonts.try_emplace(key, std::move(font));
        return;
    }

    // Glyphs fill a shelf from left to right in code order, and the tallest one sets where the
    // next shelf begins. At penX 990 a glyph 30 wide still fits, as 990 + 30 + 4 = 1024; at 991 it
    // opens a new shelf.
    int penX = kPadding, penY = kPadding, shelf = 0;
    for (auto& [code, r] : rendered) {
        if (penX + r.glyph.width + kPadding > kAtlasWidth) {
            penX = kPadding;
            penY += shelf + kPadding;
            shelf = 0;
        }
        r.x = penX;
        r.y = penY;
        penX += r.glyph.width + kPadding;
        shelf = std::max(shelf, r.glyph.rows);
    }
    // The height doubles until everything fits: penY 104 with a shelf of 40 needs 148 rows and
    // gets 256.
    int atlasHeight = 1;
    while (atlasHeight < penY + shelf + kPadding) atlasHeight *= 2;
    std::vector<unsigned char> atlas(std::size_t(kAtlasWidth) * std::size_t(atlasHeight), 0);
    for (const auto& [code, r] : rendered)
        for (int row = 0; row < r.glyph.rows; ++row)
            std::memcpy(&atlas[std::size_t(r.y + row) * kAtlasWidth + std::size_t(r.x)],
                        r.bitmap.data() + std::size_t(row) * std::size_t(r.glyph.width), std::size_t(r.glyph.width));

    Font font;
    gl::glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &font.texture);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, kAtlasWidth, atlasHeight, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The minifying filter reads mipmaps, and without them the texture would be incomplete. They
    // are built from the uploaded image, so this follows glTexImage2D.
    gl::glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const auto& [code, r] : rendered) {
        Glyph g = r.glyph;
        g.texture = font.texture;
        // Pixel places become fractions of the atlas: x 512 and width 32 give u0 0.5 and u1
        // 0.53125. Row 0 of the bitmap is its top, so v0 belongs to the upper edge.
        g.u0 = float(r.x) / kAtlasWidth;
        g.v0 = float(r.y) / float(atlasHeight);
        g.u1 = float(r.x + g.width) / kAtlasWidth;
        g.v1 = float(r.y + g.rows) / float(atlasHeight);
        font.characters[code] = g;
    }

    gl::glGenVertexArrays(1, &font.vertexArray);
    gl::glGenBuffers(1, &font.vertexBuffer);
    gl::glBindVertexArray(font.vertexArray);
    gl::glBindBuffer(GL_ARRAY_BUFFER, font.vertexBuffer);
    // Room for one glyph: six vertices of four floats, position and texture corner, 16 bytes each.
    // renderLine enlarges it on demand.
    font.bufferBytes = 96;
    gl::glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(font.bufferBytes), nullptr, GL_DYNAMIC_DRAW);
    gl::glEnableVertexAttribArray(0);
    gl::glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glBindVertexArray(0);

    fonts.try_emplace(key, std::move(font));
}

const Font* TextRenderer::findFont(const std::string& name) const {
    auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : &it->second;
}

void TextRenderer::drawText(const std::string& fontName, const Colour& colour, const std::string& text, float x,
                            float y, float scale, const Mat4& viewProjection) {
    const Font* font = findFont(fontName);
    if (!font) {
        console::line("Error! Font not found.");
        return;
    }
    // Glyphs are rendered 48 pixels high, so scale 1 makes that 48 / 20 = 2.4 units.
    drawLines(font, text, x, y, scale / 20.0f, colour, viewProjection);
}

void TextRenderer::drawLines(const Font* font, const std::string& text, float x, float y, float glyphScale,
                             const Colour& colour, const Mat4& viewProjection) {
    if (text.find(kLineBreak) == std::string::npos) {
        renderLine(font, text.data(), text.size(), x, y, glyphScale, colour, viewProjection);
        return;
    }
    // Runs of grave accents, and leading or trailing ones, make no empty lines.
    const float step = font ? float(font->rowsOfA()) * glyphScale * 1.2f : 0.0f;
    // The first line drawn stays at y, and each later one goes a step down. With the text "`a``b"
    // the a stands at y and the b one step below it.
    bool first = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(kLineBreak, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            if (!first) y -= step;
            renderLine(font, text.data() + start, end - start, x, y, glyphScale, colour, viewProjection);
            first = false;
        }
        start = end + 1;
    }
}

void TextRenderer::renderLine(const Font* font, const char* text, std::size_t length, float x, float y, float s,
                              const Colour& colour, const Mat4& viewProjection) {
    if (!font) {
        console::line("Error! Font is nullptr!");
        return;
    }
    vertices_.clear();
    float penX = x;
    for (std::size_t i = 0; i < length; ++i) {
        // Bytes from 128 up turn negative here and match no glyph; a skipped character does not
        // move the pen either.
        auto it = font->characters.find(static_cast<signed char>(text[i]));
        if (it == font->characters.end()) continue;  // outside 0..127, or not rendered
        const Glyph& g = it->second;
        const float xpos = penX + float(g.left) * s;
        // y is the baseline and grows upwards. With y 10, scale 0.05 and a glyph whose top and
        // rows are both 34, the quad runs from 11.7 down to 10.
        const float top = y + float(g.top) * s;
        const float right = xpos + float(g.width) * s;
        const float bottom = top - float(g.rows) * s;
        const float quad[24] = {xpos, top, g.u0, g.v0, right, bottom, g.u1, g.v1, xpos,  bottom, g.u0, g.v1,
                                xpos, top, g.u0, g.v0, right, top,    g.u1, g.v0, right, bottom, g.u1, g.v1};
        vertices_.insert(vertices_.end(), quad, quad + 24);
        // The integer division drops the fraction of a pixel: an advance of 1700 moves the pen 26
        // pixels, times s.
        penX += float(g.advance / 64) * s;
    }
    if (vertices_.empty()) return;

    gl::glUseProgram(fontProgram.program());
    gl::glUniformMatrix4fv(projectionLocation_, 1, GL_FALSE, viewProjection.data());
    gl::glUniform4f(colourLocation_, colour.r, colour.g, colour.b, colour.a);
    gl::glActiveTexture(GL_TEXTURE0);
    gl::glBindVertexArray(font->vertexArray);
    glBindTexture(GL_TEXTURE_2D, font->texture);
    gl::glBindBuffer(GL_ARRAY_BUFFER, font->vertexBuffer);
    const std::size_t bytes = vertices_.size() * sizeof(float);
    Font& mutableFont = const_cast<Font&>(*font);
    if (bytes > mutableFont.bufferBytes) {
        // At least doubling keeps reallocations rare: ten glyphs take the buffer from 96 to 960
        // bytes, an eleventh to 1920. glBufferData discards the old contents, so it must come
        // before the vertices are written.
        mutableFont.bufferBytes = std::max(bytes, mutableFont.bufferBytes * 2);
        gl::glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mutableFont.bufferBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    gl::glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size() / 4));
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl::glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}
