#include "graphics/GraphicsClass.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "core/Assets.h"
#include "core/Console.h"
#include "core/Files.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Mods.h"
#include "core/PageHeaderList.h"
#include "core/Service.h"
#include "graphics/GlContext.h"
#include "graphics/GlFunctions.h"
#include "graphics/SharedQueue.h"
#include "graphics/SpriteSheet.h"
#include "graphics/TextRenderer.h"
#include "platform/Platform.h"

GraphicsClass::GraphicsClass() {
    GlContext projectionSource;
    projectionSource.buildProjection();
    projection_ = projectionSource.projectionMatrix();
    loadLayers();
}

GraphicsClass::~GraphicsClass() = default;

bool GraphicsClass::initialise(GlContext* context, platform::NativeWindow* window) {
    context_ = context;
    window_ = window;
    if (context_) {
        context_->buildProjection();
        projection_ = context_->projectionMatrix();
    }
    // Two programs, textured and colour alone, rather than one that asks a
    // uniform which it is: the software renderer runs a fragment program of
    // the bare form (colour times texture) on its fast path, one with a
    // branch on its slow one.
    // A batch of untinted pictures goes through a third, the texture alone.
    textureProgram_ = poolNew<ShaderProgram>();
    colourProgram_ = poolNew<ShaderProgram>();
    pictureProgram_ = poolNew<ShaderProgram>();
    const char* vertex = "Data/ShaderFiles/texture.vs";
    if (!textureProgram_->initialise(vertex, "Data/ShaderFiles/texture.ps", context, window) ||
        textureProgram_->shaderTextureLocation == -1 || textureProgram_->tintColorLocation == -1 ||
        !colourProgram_->initialise(vertex, "Data/ShaderFiles/colour.ps", context, window) ||
        colourProgram_->tintColorLocation == -1 ||
        !pictureProgram_->initialise(vertex, "Data/ShaderFiles/picture.ps", context, window) ||
        pictureProgram_->shaderTextureLocation == -1) {
        console::line("Shader cannot init");
        platform::showMessageBox("Error", "Could not initialize the texture shader object.");
        releasePrograms();
        return false;
    }
    gl::glGenVertexArrays(1, &batchArray_);
    gl::glGenBuffers(1, &batchBuffer_);
    gl::glBindVertexArray(batchArray_);
    gl::glBindBuffer(GL_ARRAY_BUFFER, batchBuffer_);
    // A batch vertex has the size of a quad vertex, but its fourth colour
    // value is the quad's tint alpha, so the colour goes in as four values.
    gl::glEnableVertexAttribArray(0);
    gl::glEnableVertexAttribArray(1);
    gl::glEnableVertexAttribArray(2);
    gl::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(0));
    gl::glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
    gl::glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(28));
    gl::glBindVertexArray(0);
    gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void GraphicsClass::releasePrograms() {
    for (ShaderProgram** program : {&textureProgram_, &colourProgram_, &pictureProgram_}) {
        if (!*program) continue;
        if (context_) (*program)->release();
        poolDelete(*program);
        *program = nullptr;
    }
}

void GraphicsClass::release() {
    readAhead_.clear();  // each waits for its thread
    releasePrograms();
    if (context_ && batchBuffer_) gl::glDeleteBuffers(1, &batchBuffer_);
    if (context_ && batchArray_) gl::glDeleteVertexArrays(1, &batchArray_);
    batchBuffer_ = batchArray_ = 0;
    saveLayers();
}

// ---------------------------------------------------------------- [layers]

namespace {
// The order the game ships in Data/Layer/layer.json, drawn with when that
// file is missing or damaged: without it every sprite would name a layer
// that is not there and the whole game would be black.
constexpr const char* kShippedLayers[] = {
    "Background",     "Objects",       "Shops",     "UIDisplay",    "UIMenuDisplay", "UIMenuDisplay2",
    "Tutorial1",      "Tutorial3",     "Menu",      "MenuButtons",  "LeaseDim",      "LeasePanel",
    "LeaseButtons",   "LeaseTexts",    "StationUnlock", "StationUnlockPicture", "PauseMenu",
    "PauseMenuButtons", "Pause",       "PauseSetting22", "Tutorial"};
}  // namespace

std::vector<std::string> GraphicsClass::shippedLayers() {
    return {std::begin(kShippedLayers), std::end(kShippedLayers)};
}

void GraphicsClass::loadLayers(const std::string& path) {
    layers_.clear();
    Json::Value document;
    files::ReadError why;
    const bool parsed = json::parseFile(path, document, json::ParseReport::ParseOnly, &why);
    if (!parsed || !json::member(document, "Layer").isArray()) {
        // A file that is there but cannot be read is the person's: it is
        // never written over, so that mending it by hand loses nothing.
        layersFromFile_ = why.missing;
        if (why.missing)
            console::line("Layer file ", path, " not found; the shipped layer order is used");
        else if (parsed)
            console::line(path, ": \"Layer\" is no list; the shipped layer order is used and the file is kept");
        else
            console::line(path, ": ", json::notReadReason(why),
                          "; the shipped layer order is used and the file is kept as it is");
        int32_t order = 0;
        for (const char* name : kShippedLayers) addLayer(order++, name);
        return;
    }
    layersFromFile_ = true;
    const Json::Value& list = json::member(document, "Layer");
    if (!list.isArray()) return;
    int32_t order = 0;
    uint32_t count = 0;
    for (const Json::Value& entry : list) {
        // Each layer added shifts those above it, so the list is held to a
        // size no game needs rather than let a huge file stall the start.
        if (++count > kMaxLayers) {
            console::line(path, ": more than ", kMaxLayers, " layers; the rest are ignored");
            break;
        }
        std::string name;
        json::readString(entry, "Layername", name);
        const Json::Value& o = json::member(entry, "Layerorder");
        if (o.isInt()) {
            // Far-off orders are refused: shifting the layers above one must
            // never run past the largest order there is.
            if (o.asInt() < -kLayerOrderLimit || o.asInt() > kLayerOrderLimit)
                console::line(path, ": layer \"", name, "\" has order ", o.asInt(), ", beyond ", kLayerOrderLimit,
                              "; it keeps the order before it");
            else
                order = o.asInt();
        }
        addLayer(order, name);
    }
}

bool GraphicsClass::saveLayers(const std::string& path) const {
    // Layers read from a mod's file are the mod's: written back they would
    // go over the mod's file or carry its layers into the game's.
    if (!mods::modOf(path).empty()) return true;
    if (!layersFromFile_) return false;
    Json::Value list(Json::arrayValue);
    for (const auto& [name, layer] : layers_) {
        Json::Value entry;
        entry["Layername"] = name;
        entry["Layerorder"] = layer.order;
        list.append(entry);
    }
    Json::Value document;
    document["Layer"] = list;
    // A crash, a kill or a full disk never leaves half a layer file.
    const std::string target = files::writePath(path);
    if (!files::replaceFile(target, json::write(document) + "\n")) {
        console::line("Layer file ", target, " not saved: cannot write it; the old file stays");
        return false;
    }
    return true;
}

void GraphicsClass::addLayer(int32_t order, const std::string& name) {
    bool taken = false;
    for (const auto& [n, layer] : layers_) taken = taken || layer.order == order;
    if (taken)
        for (auto& [n, layer] : layers_)
            if (layer.order >= order) ++layer.order;
    auto [it, inserted] = layers_.try_emplace(name);
    if (inserted) {
        it->second.name = name;
        it->second.order = order;
    }
}

Layer* GraphicsClass::findLayer(const std::string& name) {
    auto it = layers_.find(name);
    return it == layers_.end() ? nullptr : &it->second;
}

int32_t GraphicsClass::layerOrder(const std::string& name) const {
    auto it = layers_.find(name);
    return it == layers_.end() ? -1 : it->second.order;
}

std::string GraphicsClass::layerNameAt(int32_t order) const {
    for (const auto& [name, layer] : layers_)
        if (layer.order == order) return name;
    return "Not found";
}

std::string GraphicsClass::layerAbove(const std::string& name) const {
    const std::string above = layerNameAt(layerOrder(name) + 1);
    return layers_.count(above) ? above : name;
}

// -------------------------------------------------------------- [textures]

namespace {
// The sprite sheet: loaded in bands, its description read with
// it; every other picture is whole, read when a sprite shows it.
bool isSpriteSheet(const std::string& key) { return key.find("Spritesheet") != std::string::npos; }
}  // namespace

void GraphicsClass::filterTexture() {
    // No picture has smaller levels: none is drawn below two thirds of the
    // size it is baked at (the view at 1920 x 1080; the smallest window,
    // 1280 x 720, shows it at 0.67), where a linear read of the full-size
    // level alone is what the smaller levels would give, and they would
    // take a third more memory.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

void GraphicsClass::defineTexture(uint32_t texture, int32_t width, int32_t height, const uint8_t* pixels) {
    gl::glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The filters go before the storage: the driver sizes a texture by them,
    // so one without mipmaps never gets room for them.
    filterTexture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}

uint32_t GraphicsClass::makeTexture(int32_t width, int32_t height, const uint8_t* pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    defineTexture(texture, width, height, pixels);
    return texture;
}

namespace {
// Whether a background of width x height gets a copy at the size of the
// viewport (view width x view height): only when the view is smaller.
bool takesWindowSized(int width, int height, int viewWidth, int viewHeight) {
    return width == GraphicsClass::kBackgroundWidth && height == GraphicsClass::kBackgroundHeight && viewWidth > 0 &&
           viewHeight > 0 && viewWidth < width && viewHeight < height;
}
}  // namespace

void GraphicsClass::makeWindowSized(uint32_t texture, std::vector<uint8_t>& pixels, int32_t width, int32_t height) {
    // A background drawn into a smaller window gets a copy at the window's
    // size: filling the window from it reads one texel a pixel, where the
    // picture itself would need four.
    const GlContext::Viewport v = context_ ? context_->viewport() : GlContext::Viewport{};
    if (!takesWindowSized(width, height, v.width, v.height)) return;
    std::vector<uint8_t> small = downscalePicture(pixels, width, height, v.width, v.height);
    std::vector<uint8_t>().swap(pixels);  // on the GPU already: the copy need not wait beside it
    defineWindowSized(texture, small, v.width, v.height);
}

void GraphicsClass::defineWindowSized(uint32_t texture, const std::vector<uint8_t>& small, int width, int height) {
    GLuint copy = 0;
    glGenTextures(1, &copy);
    glBindTexture(GL_TEXTURE_2D, copy);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Texel centres fall on pixel centres: the nearest texel is the one
    // a linear filter would return.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, small.data());
    windowSized_[texture] = {copy, width, height};
    textureBytes_ += uint64_t(width) * uint64_t(height) * 4u;
}

void GraphicsClass::dropPartPicture() {
    if (part_.texture && context_) glDeleteTextures(1, &part_.texture);
    part_ = PartPicture{};
}

void GraphicsClass::uploadTexture(TextureProperties& p) {
    const bool inTurn = p.firstBand() ? part_.name.empty()
                                      : part_.name == p.name && part_.nextRow == p.firstRow && part_.width == p.width &&
                                            part_.height == p.height;
    if (!inTurn) {
        // A new picture while one is under way, or the rest of a picture
        // whose start never came: neither can be made whole, and each gets
        // its one line in the log, however many bands of it come.
        if (!part_.name.empty()) writeErrorLog(part_.name + "." + p.type + "failed to load");
        brokenPicture_ = part_.name.empty() ? brokenPicture_ : part_.name;
        dropPartPicture();
        if (!p.firstBand()) {
            if (p.name != brokenPicture_) writeErrorLog(p.name + "." + p.type + "failed to load");
            brokenPicture_ = p.name;
            return;
        }
    }
    if (!p.loaded) {
        if (part_.name == p.name) dropPartPicture();
        writeErrorLog(p.name + "." + p.type + "failed to load");
        return;
    }
    const std::string key = textureKey(p.name);
    if (p.onDemand) {
        // A name of its own now, its pixels once a sprite shows it.
        if (textures_.count(key)) return;
        GLuint texture = uint32_t(textures_.size() + 1);
        if (context_) {
            glGenTextures(1, &texture);
            pictures_[texture].file = p.name;
        }
        textures_.emplace(key, texture);
        // With a description beside it the picture is a sheet of its own
        // (the tutorial's speech bubble): its animations are known from now
        // on, and its pixels are read, like any whole picture's, once a
        // sprite shows one of them.
        const std::string description = "Assets/" + key + ".json";
        if (std::filesystem::exists(description)) SpriteSheetRegistry::instance().loadSheet(texture, description);
        return;
    }
    // Every picture, the sheet's frames as the backgrounds and the logos, is
    // baked at the size the view shows it at 1920 x 1080 and is never drawn
    // smaller than two thirds of that: sampled from the picture itself, it
    // needs no smaller levels (filterTexture).
    const bool sheet = isSpriteSheet(key);
    const bool last = p.lastBand(), whole = p.firstBand() && last;
    if (!context_) {
        // Nothing to draw with (a run without drawing): the picture is known
        // by its key under an id of its own, and the sheet's description is
        // read all the same, so that animations have their frames.
        const int32_t nextRow = p.firstRow + p.rowCount();
        std::vector<uint8_t>().swap(p.pixels);
        if (!last) {
            part_ = {p.name, 0, p.width, p.height, nextRow};
            return;
        }
        part_ = PartPicture{};
        textures_.try_emplace(key, uint32_t(textures_.size() + 1));
        if (sheet) SpriteSheetRegistry::instance().loadSheet(textureId("Spritesheet"), "Assets/Spritesheet.json");
        return;
    }
    GLuint texture = 0;
    if (whole) {
        texture = makeTexture(p.width, p.height, p.pixels.data());
    } else {
        if (p.firstBand()) part_ = {p.name, makeTexture(p.width, p.height, nullptr), p.width, p.height, 0};
        gl::glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, part_.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, p.firstRow, p.width, p.rowCount(), GL_BGRA, GL_UNSIGNED_BYTE,
                        p.pixels.data());
        part_.nextRow = p.firstRow + p.rowCount();
        std::vector<uint8_t>().swap(p.pixels);
        if (!last) return;
        texture = part_.texture;
        part_ = PartPicture{};
    }
    const uint64_t bytes = uint64_t(p.width) * uint64_t(p.height) * 4u;
    const bool fresh = textures_.count(key) == 0;
    if (fresh) textureBytes_ += bytes;
    if (fresh && whole && !sheet) makeWindowSized(texture, p.pixels, p.width, p.height);
    std::vector<uint8_t>().swap(p.pixels);
    textures_.try_emplace(key, texture);
    if (sheet) SpriteSheetRegistry::instance().loadSheet(textureId("Spritesheet"), "Assets/Spritesheet.json");
}

uint32_t GraphicsClass::textureForDraw(uint32_t texture, bool home) const {
    if (windowSized_.empty()) return texture;
    auto it = windowSized_.find(texture);
    if (it == windowSized_.end() || !context_) return texture;
    // Only while the window has the size the copy was made for, and the view
    // is the home view: a moved or zoomed camera, or another window size,
    // draws from the picture itself.
    const GlContext::Viewport& v = context_->viewport();
    if (v.width != it->second.width || v.height != it->second.height) return texture;
    const bool atHome = home || (!transition_ && camera_.position.x == home_.x && camera_.position.y == home_.y &&
                                 camera_.position.z == home_.z && camera_.rotation.x == 0 && camera_.rotation.y == 0 &&
                                 camera_.rotation.z == 0);
    return atHome ? it->second.texture : texture;
}

uint32_t GraphicsClass::textureId(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    console::line("Texture not found! ", key);
    return 0;
}

void GraphicsClass::holdTexture(uint32_t texture) {
    auto it = pictures_.find(texture);
    if (it == pictures_.end()) return;
    ++it->second.users;
    if (!it->second.held) readPicture(texture, it->second);
}

void GraphicsClass::releaseTexture(uint32_t texture) {
    auto it = pictures_.find(texture);
    if (it != pictures_.end() && it->second.users > 0) --it->second.users;
}

bool GraphicsClass::textureHeld(uint32_t texture) const {
    auto it = pictures_.find(texture);
    return it == pictures_.end() || it->second.held;
}

GraphicsClass::PictureRead GraphicsClass::readPictureFile(const std::string& file, int viewWidth, int viewHeight) {
    PictureRead read;
    read.viewWidth = viewWidth;
    read.viewHeight = viewHeight;
    read.image = loadTga("Assets/" + file);
    if (read.image.ok && takesWindowSized(read.image.width, read.image.height, viewWidth, viewHeight)) {
        read.small = downscalePicture(read.image.pixels, read.image.width, read.image.height, viewWidth, viewHeight);
        // The picture itself waits in its file until a frame draws it otherwise.
        std::vector<uint8_t>().swap(read.image.pixels);
    }
    return read;
}

void GraphicsClass::readAhead(uint32_t texture) {
    auto it = pictures_.find(texture);
    if (!context_ || it == pictures_.end() || it->second.held || readAhead_.count(texture)) return;
    const GlContext::Viewport v = context_->viewport();
    try {
        readAhead_[texture] = std::async(std::launch::async, readPictureFile, it->second.file, v.width, v.height);
    } catch (const std::system_error&) {
        readAhead_.erase(texture);  // no thread to be had: read when shown, as without
    }
}

void GraphicsClass::readPicture(uint32_t texture, Picture& picture) {
    // In the frame that first shows the picture (for a level, the frame
    // that loads it): read ahead, only its upload; otherwise, on the main
    // thread, a read from the page cache and an upload, and for a smaller
    // window its copy at the window's size.
    const GlContext::Viewport v = context_ ? context_->viewport() : GlContext::Viewport{};
    PictureRead read;
    bool ready = false;
    if (auto ahead = readAhead_.find(texture); ahead != readAhead_.end()) {
        read = ahead->second.get();
        readAhead_.erase(ahead);
        // Made for another window size (the window changed since): read again.
        ready = read.viewWidth == v.width && read.viewHeight == v.height;
    }
    if (!ready) read = readPictureFile(picture.file, v.width, v.height);
    if (!read.image.ok) {
        writeErrorLog(picture.file + ".tgafailed to load");
        return;
    }
    picture.bytes = 0;
    picture.held = true;
    picture.original = false;
    // With a copy at the window's size, the picture itself waits in its file
    // until a frame draws it otherwise (a moving camera, a part of it).
    const uint64_t before = textureBytes_;
    if (!read.small.empty()) defineWindowSized(texture, read.small, read.viewWidth, read.viewHeight);
    picture.bytes += textureBytes_ - before;
    if (!windowSized_.count(texture)) defineOriginal(texture, picture, read.image);
}

void GraphicsClass::defineOriginal(uint32_t texture, Picture& picture, const TgaImage& image) {
    defineTexture(texture, image.width, image.height, image.pixels.data());
    const uint64_t bytes = uint64_t(image.width) * uint64_t(image.height) * 4u;
    textureBytes_ += bytes;
    picture.bytes += bytes;
    picture.original = true;
}

uint32_t GraphicsClass::drawable(uint32_t texture) {
    if (pictures_.empty()) return texture;
    auto it = pictures_.find(texture);
    if (it == pictures_.end() || !it->second.held || it->second.original) return texture;
    Picture& picture = it->second;
    TgaImage image = loadTga("Assets/" + picture.file);
    picture.original = true;  // one try: a file gone since is named once
    if (!image.ok) {
        writeErrorLog(picture.file + ".tgafailed to load");
        return texture;
    }
    defineOriginal(texture, picture, image);
    return texture;
}

void GraphicsClass::releaseUnheldPictures() {
    if (!context_) return;
    for (auto& [texture, picture] : pictures_) {
        if (!picture.held || picture.users > 0) continue;
        // The name stays, with no storage behind it, until a sprite shows
        // the picture again.
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        if (auto copy = windowSized_.find(texture); copy != windowSized_.end()) {
            glDeleteTextures(1, &copy->second.texture);
            windowSized_.erase(copy);
        }
        textureBytes_ -= picture.bytes;
        picture.bytes = 0;
        picture.held = picture.original = false;
    }
}

void GraphicsClass::loadAllTextures(SharedQueue<TextureProperties>& queue, std::atomic<std::uint64_t>* waiting) {
    const std::size_t first = textureFiles_.size();
    listAssets("Assets/*.tga");
    for (std::size_t i = first; i < textureFiles_.size(); ++i) {
        const std::string& name = textureFiles_[i];
        TgaReader reader;
        const bool opened = reader.open("Assets/" + name);
        if (!isSpriteSheet(textureKey(name))) {
            // A whole picture is only checked here; a sprite that shows it
            // has it read (holdTexture).
            TextureProperties p;
            p.name = name;
            p.width = reader.width();
            p.height = reader.height();
            p.loaded = opened;
            p.onDemand = true;
            queue.push(std::move(p));
            continue;
        }
        const std::size_t rowBytes = std::size_t(std::max(reader.width(), 1)) * 4u;
        const int32_t bandRows = int32_t(std::max<std::size_t>(1, kBandBytes / rowBytes));
        bool ok = opened;
        do {
            TextureProperties p;
            p.name = name;
            p.width = reader.width();
            p.height = reader.height();
            p.firstRow = reader.rowsRead();
            if (ok) {
                // Decoded pictures wait for their upload, one a frame: the
                // worker reads on only while little is waiting, so that
                // decode and upload overlap instead of every picture being
                // held decoded at once.
                const std::uint64_t band =
                    std::uint64_t(std::min(bandRows, reader.height() - reader.rowsRead())) * std::uint64_t(rowBytes);
                while (waiting) {
                    const std::uint64_t now = waiting->load();
                    if (now == 0 || now + band <= kReadAheadBytes) break;
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                }
                ok = reader.readRows(bandRows, p.pixels);
                if (waiting && ok) *waiting += p.pixels.size();
            }
            p.loaded = ok;
            queue.push(std::move(p));
        } while (ok && !reader.finished());
    }
}

void GraphicsClass::runLoadingPhase(const std::function<void()>& afterTextures, bool lockstep,
                                    const LoadingHooks& hooks) {
    loadingHooks_ = hooks;
    SharedQueue<TextureProperties> queue;
    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> waiting{0};
    PageHeaderList::instance().setShared(true);
    std::thread worker([this, &queue, &done, &waiting, &afterTextures] {
        loadAllTextures(queue, &waiting);
        if (afterTextures) afterTextures();
        done.store(true);
    });
    for (;;) {
        // The flag is read before the queue: it is set after the last push,
        // so when it was already set, this pass sees every picture there is.
        const bool finished = done.load();
        std::optional<TextureProperties> p = queue.pop();
        if (!p && !finished && lockstep) {
            // Lockstep: no frame while the worker is busy, so the run has as
            // many loading frames as there are pictures, however fast the
            // worker is today.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if (p) {
            const std::size_t bytes = p->loaded ? p->pixels.size() : 0;
            const bool endsPicture = !p->loaded || p->onDemand || p->lastBand();
            uploadTexture(*p);
            waiting -= bytes;
            // Lockstep counts a frame a picture, however it is cut in bands.
            if (lockstep && !endsPicture) continue;
        }
        drawLoadingFrame();
        if (finished && !p) break;
    }
    worker.join();
    queue.clear();
    // A picture whose last band never came (none is expected).
    if (!part_.name.empty()) {
        writeErrorLog(part_.name + ".tgafailed to load");
        dropPartPicture();
    }
    PageHeaderList::instance().setShared(false);
}

void GraphicsClass::drawLoadingFrame() {
    FrameTimer* timer = Service<FrameTimer>::get();
    if (timer) timer->frameStartTicks = platform::clockTicks();
    const bool drawing = context_ && window_ && window_->hasContext();
    if (drawing) clearScreen();
    const double now = timer ? timer->realTime : 0.0;
    if (now - lastCaptionChange_ > captionInterval_) {
        switch (step_++) {
            case 0:
                caption_ = "Now Loading";
                break;
            case 1:
                caption_ = "Now Loading.";
                break;
            case 2:
                caption_ = "Now Loading..";
                break;
            case 3:
                caption_ = "Now Loading...";
                step_ = 0;
                break;
            default:
                step_ = 0;
                captionInterval_ = 0.1;
                break;
        }
        lastCaptionChange_ = now;
    }
    if (drawing) {
        TextRenderer::instance().drawText("ROCKEB.ttf", Colour{1, 1, 1, 1}, caption_, kRightEdge - 30.0f,
                                          kBottomEdge + 5.0f, 1.0f, viewProjection(false));
        if (loadingHooks_.frameDrawn) loadingHooks_.frameDrawn(loadingFrames_);
        window_->swapBuffers();
    }
    ++loadingFrames_;
    if (timer && loadingHooks_.frameDone) loadingHooks_.frameDone();
}

// ---------------------------------------------------------------- [camera]

void GraphicsClass::startCameraMove(float speed, Vec3 target) {
    Vec3 d{target.x - camera_.position.x, target.y - camera_.position.y, target.z - camera_.position.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0) d = {d.x / length, d.y / length, d.z / length};
    target_ = target;
    direction_ = d;
    speed_ = speed;
    moving_ = true;
}

void GraphicsClass::stepCameraMove() {
    if (!moving_) return;
    Vec3& p = camera_.position;
    p = {p.x + speed_ * direction_.x, p.y + speed_ * direction_.y, p.z + speed_ * direction_.z};
    const float ahead =
        (target_.x - p.x) * direction_.x + (target_.y - p.y) * direction_.y + (target_.z - p.z) * direction_.z;
    if (ahead <= 0) {
        zoomedIn_ = target_.z != home_.z;
        p = target_;
        moving_ = false;
        direction_ = {};
    }
}

void GraphicsClass::resetCamera() {
    camera_.position = home_;
    moving_ = held_ = zoomedIn_ = transition_ = false;
}

Vec3 GraphicsClass::screenToWorld(int x, int y) const {
    GlContext::Viewport v = context_ ? context_->viewport() : GlContext::Viewport{};
    return viewportToWorld(v.x, v.top, v.width, v.height, home_, x, y);
}

Vec3 GraphicsClass::viewportToWorld(int x0, int y0, int width, int height, Vec3 home, int x, int y) {
    if (width <= 0 || height <= 0) return {home.x, home.y, 0};
    const float nx = float(x - x0) * 2.0f / float(width) - 1.0f;
    const float ny = float(y - y0) * 2.0f / float(height) - 1.0f;
    return {nx * kHalfWidth + home.x, ny * -kHalfHeight + home.y, 0};
}

Mat4 GraphicsClass::lookAtView(const Vec3& eye, const Vec3& rotation) {
    const float toRadians = 0.0174532925f;
    const float pitch = rotation.x * toRadians, yaw = rotation.y * toRadians, roll = rotation.z * toRadians;
    // Roll, then pitch, then yaw, for row vectors.
    const float cp = std::cos(pitch), sp = std::sin(pitch), cy = std::cos(yaw), sy = std::sin(yaw), cr = std::cos(roll),
                sr = std::sin(roll);
    const Mat4 rz{cr, sr, 0, 0, -sr, cr, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Mat4 rx{1, 0, 0, 0, 0, cp, sp, 0, 0, -sp, cp, 0, 0, 0, 0, 1};
    const Mat4 ry{cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1};
    const Mat4 r = multiply(multiply(rz, rx), ry);
    auto rowTimes = [&](float x, float y, float z) {
        return Vec3{x * r[0] + y * r[4] + z * r[8], x * r[1] + y * r[5] + z * r[9], x * r[2] + y * r[6] + z * r[10]};
    };
    auto normalise = [](Vec3 v) {
        const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return l > 0 ? Vec3{v.x / l, v.y / l, v.z / l} : v;
    };
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const Vec3 forward = rowTimes(0, 0, 1), up = rowTimes(0, 1, 0);
    const Vec3 zAxis = normalise(forward);  // target - eye, with target = eye + forward
    const Vec3 xAxis = normalise(cross(up, zAxis));
    const Vec3 yAxis = cross(zAxis, xAxis);
    return {xAxis.x, yAxis.x, zAxis.x, 0, xAxis.y,          yAxis.y,          zAxis.y,          0,
            xAxis.z, yAxis.z, zAxis.z, 0, -dot(xAxis, eye), -dot(yAxis, eye), -dot(zAxis, eye), 1};
}

Mat4 GraphicsClass::viewProjection(bool home) const {
    const Mat4 view = lookAtView(home ? home_ : camera_.position, camera_.rotation);
    return transpose(multiply(view, projection_));
}

// ------------------------------------------------------------ [named texts]

TextDetails* GraphicsClass::findText(const std::string& nameid) const {
    auto it = namedTexts_.find(nameid);
    return it == namedTexts_.end() ? nullptr : it->second;
}

void GraphicsClass::registerText(const std::string& nameid, TextDetails* record) {
    if (!nameid.empty()) namedTexts_.try_emplace(nameid, record);
}

void GraphicsClass::forgetText(const std::string& nameid, const TextDetails*) { namedTexts_.erase(nameid); }
