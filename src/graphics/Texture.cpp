#include "graphics/Texture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/Files.h"
#include "core/Mods.h"

bool TgaReader::open(const std::string& path) {
    width_ = height_ = bitDepth_ = rowsRead_ = 0;
    // Only a regular file is streamed: a pipe or a device in its place
    // would block the open or never end.
    std::uintmax_t fileSize = 0;
    const std::string file = mods::resolve(path);
    if (!files::regularFileSize(file, fileSize)) return false;
    in_ = std::ifstream(file, std::ios::binary);
    if (!in_) return false;
    unsigned char header[18];
    if (!in_.read(reinterpret_cast<char*>(header), 18)) return false;
    width_ = int32_t(header[12] | (header[13] << 8));
    height_ = int32_t(header[14] | (header[15] << 8));
    bitDepth_ = header[16];
    if (bitDepth_ != 32) return false;
    // A header may claim more than the file holds: never allocate for bytes
    // that are not there.
    const std::uint64_t bytes = std::uint64_t(width_) * std::uint64_t(height_) * 4u;
    return fileSize >= 18 && fileSize - 18 >= bytes;
}

bool TgaReader::readRows(int32_t rows, std::vector<uint8_t>& out) {
    out.clear();
    rows = std::max(0, std::min(rows, height_ - rowsRead_));
    const std::size_t bytes = std::size_t(rows) * std::size_t(width_) * 4u;
    out.resize(bytes);
    if (bytes && !in_.read(reinterpret_cast<char*>(out.data()), std::streamsize(bytes))) {
        std::vector<uint8_t>().swap(out);
        return false;
    }
    rowsRead_ += rows;
    return true;
}

TgaImage loadTga(const std::string& path) {
    TgaImage image;
    TgaReader reader;
    const bool opened = reader.open(path);
    image.width = reader.width();
    image.height = reader.height();
    image.bitDepth = reader.bitDepth();
    image.ok = opened && reader.readRows(reader.height(), image.pixels);
    return image;
}

namespace {
// For each new pixel along one axis: the first old pixel it covers and the
// weights of the old pixels it covers, summing to 1.
struct Span {
    int first = 0;
    std::vector<float> weights;
};

// Shrinking 3 pixels to 2 gives scale 1.5. New pixel 0 covers 0 to 1.5, so first is 0 with weights
// 1/1.5 and 0.5/1.5; new pixel 1 covers 1.5 to 3, so first is 1 with weights 0.5/1.5 and 1/1.5.
std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(std::size_t(to > 0 ? to : 0));
    const double scale = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        const double a = i * scale, b = (i + 1) * scale;
        Span& s = out[std::size_t(i)];
        s.first = int(a);
        // The k < from bound matters when rounding puts b just past the last old pixel: without it
        // a weight would point outside the picture.
        for (int k = s.first; k < from && k < b; ++k) {
            const double covered = std::min(b, double(k + 1)) - std::max(a, double(k));
            if (covered > 0) s.weights.push_back(float(covered / scale));
        }
    }
    return out;
}
}  // namespace

namespace {
// Three pixels to two both ways (1920 x 1080 into 1280 x 720): each new
// pixel covers two thirds and one third of old ones along each axis, so its
// value is a sum of old values with weights 4, 2, 2 and 1, over 9. In whole
// numbers that sum never lies within 1/18 of a half, so rounding it gives
// exactly what the general path gives, at a fraction of the work.
std::vector<uint8_t> threeToTwo(const std::vector<uint8_t>& pixels, int width, int toWidth, int toHeight) {
    std::vector<uint8_t> result(std::size_t(toWidth) * std::size_t(toHeight) * 4u);
    const std::size_t inRow = std::size_t(width) * 4u, outRow = std::size_t(toWidth) * 4u;
    std::vector<uint32_t> rows(outRow * 2u);  // the two new rows of a band, weighed across
    for (int band = 0; band < toHeight / 2; ++band) {
        std::fill(rows.begin(), rows.end(), 0u);
        for (int r = 0; r < 3; ++r) {
            const uint8_t* in = pixels.data() + (std::size_t(band) * 3u + std::size_t(r)) * inRow;
            // Old row r of the band weighs 2, 1, 0 in the first new row and 0, 1, 2 in the second.
            const uint32_t weightTop = uint32_t(2 - r), weightBottom = uint32_t(r);
            for (int x = 0; x < toWidth / 2; ++x) {
                const uint8_t* p = in + std::size_t(x) * 12u;
                for (int c = 0; c < 4; ++c) {
                    const uint32_t left = 2u * p[c] + p[4 + c], right = p[4 + c] + 2u * p[8 + c];
                    uint32_t* out = rows.data() + std::size_t(x) * 8u + std::size_t(c);
                    out[0] += weightTop * left;
                    out[4] += weightTop * right;
                    out[outRow] += weightBottom * left;
                    out[outRow + 4] += weightBottom * right;
                }
            }
        }
        uint8_t* out = result.data() + std::size_t(band) * 2u * outRow;
        for (std::size_t i = 0; i < outRow * 2u; ++i) out[i] = uint8_t((rows[i] + 4u) / 9u);
    }
    return result;
}
}  // namespace

std::vector<uint8_t> downscalePicture(const std::vector<uint8_t>& pixels, int width, int height, int toWidth,
                                      int toHeight) {
    if (width <= 0 || height <= 0 || toWidth <= 0 || toHeight <= 0 || toWidth > width || toHeight > height ||
        pixels.size() < std::size_t(width) * std::size_t(height) * 4u)
        return {};
    if (width == toWidth * 3 / 2 && height == toHeight * 3 / 2 && toWidth % 2 == 0 && toHeight % 2 == 0)
        return threeToTwo(pixels, width, toWidth, toHeight);
    const std::vector<Span> across = spans(width, toWidth), down = spans(height, toHeight);
    // Row by row: each old row a new row covers is narrowed and added in
    // with its weight, so only two rows of floats are held at any time.
    const std::size_t rowFloats = std::size_t(toWidth) * 4u;
    std::vector<float> narrow(rowFloats), sum(rowFloats);
    std::vector<uint8_t> result(std::size_t(toWidth) * std::size_t(toHeight) * 4u);
    for (int y = 0; y < toHeight; ++y) {
        const Span& rows = down[std::size_t(y)];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (std::size_t r = 0; r < rows.weights.size(); ++r) {
            const uint8_t* in = pixels.data() + (std::size_t(rows.first) + r) * std::size_t(width) * 4u;
            for (int x = 0; x < toWidth; ++x) {
                const Span& s = across[std::size_t(x)];
                float part[4] = {0, 0, 0, 0};
                for (std::size_t k = 0; k < s.weights.size(); ++k)
                    for (int c = 0; c < 4; ++c)
                        part[c] += s.weights[k] * float(in[(std::size_t(s.first) + k) * 4u + std::size_t(c)]);
                for (int c = 0; c < 4; ++c) narrow[std::size_t(x) * 4u + std::size_t(c)] = part[c];
            }
            for (std::size_t i = 0; i < rowFloats; ++i) sum[i] += rows.weights[r] * narrow[i];
        }
        uint8_t* out = result.data() + std::size_t(y) * rowFloats;
        for (std::size_t i = 0; i < rowFloats; ++i) out[i] = uint8_t(std::clamp(std::lround(sum[i]), 0L, 255L));
    }
    return result;
}

std::string textureKey(const std::string& name) {
    std::string::size_type slash = name.find_last_of('/');
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    // The dot is searched for after the folders are cut off, so "a.b/c" gives "c" and not "a".
    std::string::size_type dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

void writeErrorLog(const std::string& line) {
    static std::mutex mutex;
    static std::ofstream log;
    std::lock_guard<std::mutex> lock(mutex);
    // Checked under the lock, so two threads cannot both open and empty the file. If opening
    // fails, this line is lost and the next call tries again.
    if (!log.is_open()) {
        const std::string path = files::writePath("Log/Error.txt");
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        log.open(path, std::ios::binary | std::ios::trunc);
    }
    log << line << '\n' << std::flush;
}
