#pragma once
// Pictures on their way from Assets/*.tga to OpenGL textures: the decoded
// record, the TGA reader, the texture key rule and the picture error log.

#include <cstdint>
#include <string>
#include <vector>

// One decoded picture handed from the loading worker to the main thread.
struct TextureProperties {
    std::string name;  // file name as listed, with its extension
    std::string type = "tga";
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width x height x 4 bytes in file order; empty when unreadable
    bool loaded = false;
};

struct TgaImage {
    bool ok = false;
    int32_t width = 0, height = 0;
    int32_t bitDepth = 0;
    std::vector<uint8_t> pixels;  // blue, green, red, alpha; rows in file order
};

// Reads an uncompressed 32-bit TGA. Any other depth, a short header, or a
// file shorter than its header claims gives ok = false; the claimed size is
// checked against the file's length before anything is allocated.
TgaImage loadTga(const std::string& path);

// A picture of width x height four-byte pixels made smaller to toWidth x
// toHeight (each at most its own): every new pixel is the average of the
// area of the picture it covers, parts of pixels weighed by how much of
// them it covers.
std::vector<uint8_t> downscalePicture(const std::vector<uint8_t>& pixels, int width, int height, int toWidth,
                                      int toHeight);

// The name a texture is known by: the part after the last "/" up to the last
// ".", so "a.b.tga" is "a.b".
std::string textureKey(const std::string& name);

// Appends one line to Log/Error.txt, creating the folder and the file when
// they are missing. The file is emptied at its first use in a run, so it
// holds exactly this run's failures.
void writeErrorLog(const std::string& line);
