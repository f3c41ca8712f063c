#pragma once
// Pictures on their way from Assets/*.tga to OpenGL textures: the decoded
// record, the TGA reader, the texture key rule and the picture error log.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// One decoded picture, or one band of rows of it, handed from the loading
// worker to the main thread. A large picture comes as consecutive bands, so
// that it is never held decoded whole beside its texture.
struct TextureProperties {
    std::string name;  // file name as listed, with its extension
    std::string type = "tga";
    int32_t width = 0, height = 0;
    int32_t firstRow = 0;         // the picture's row (in file order) the pixels start at
    std::vector<uint8_t> pixels;  // whole rows, width x 4 bytes each, in file order; empty when unreadable
    bool loaded = false;
    // A whole picture (any but the sheet) checked and not read: its pixels
    // are read from its file when a sprite first shows it.
    bool onDemand = false;

    int32_t rowCount() const { return width > 0 ? int32_t(pixels.size() / (std::size_t(width) * 4u)) : 0; }
    bool firstBand() const { return firstRow == 0; }
    bool lastBand() const { return firstRow + rowCount() >= height; }
};

struct TgaImage {
    bool ok = false;
    int32_t width = 0, height = 0;
    int32_t bitDepth = 0;
    std::vector<uint8_t> pixels;  // blue, green, red, alpha; rows in file order
};

// Reads an uncompressed 32-bit TGA a band of rows at a time. open() fails
// on any other depth, a short header, or a file shorter than its header
// claims: the claimed size is checked against the file's length before
// anything is allocated.
class TgaReader {
public:
    bool open(const std::string& path);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int32_t bitDepth() const { return bitDepth_; }
    int32_t rowsRead() const { return rowsRead_; }
    bool finished() const { return rowsRead_ >= height_; }
    // The next `rows` rows (fewer at the end) into `out`, or false when the
    // file cannot give them (and `out` is left empty).
    bool readRows(int32_t rows, std::vector<uint8_t>& out);

private:
    std::ifstream in_;
    int32_t width_ = 0, height_ = 0, bitDepth_ = 0, rowsRead_ = 0;
};

// The whole picture through TgaReader; ok = false on any of its failures.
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
