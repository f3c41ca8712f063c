#pragma once
// The renderer, in two files. GraphicsClass.cpp:
//   [layers]      the layer file, addLayer and the lookups by name and order
//   [textures]    the texture table, uploads and the loading phase
//   [camera]      home position, zoom moves, view matrices, screenToWorld
//   [named texts] the texts the game finds by their nameid
// GraphicsDraw.cpp, the draw pass:
//   [meshes]      the quads of sprites filed in layers by scene
//   [draw]        one frame: layers in order, batched quads, texts, cursor

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "core/PlacedList.h"
#include "graphics/Matrix.h"
#include "graphics/ShaderProgram.h"
#include "graphics/Texture.h"

class Entity;
class GlContext;
class Sprite;
struct Placement;
struct TextDetails;
class Scene;
template <class T>
class SharedQueue;
namespace platform {
class NativeWindow;
}

// What one layer holds for one scene. A member leaves in constant time.
struct LayerBucket {
    PlacedList<Sprite> sprites;
    PlacedList<TextDetails> texts;
    bool empty() const { return sprites.empty() && texts.empty(); }
};

// A layer's scenes are drawn in the order they were made (a scene made
// later draws over an earlier one in the same layer), the same on every run.
struct SceneMadeFirst {
    bool operator()(const Scene* a, const Scene* b) const;
};

struct Layer {
    std::string name;
    int32_t order = 0;
    std::map<const Scene*, LayerBucket, SceneMadeFirst> buckets;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Camera {
    float eye[4] = {0, 0, -100, 0};
    Vec3 position{0, 0, -100};
    Vec3 rotation{0, 0, 0};  // pitch, yaw, roll in degrees
    Mat4 view = identityMatrix();
};

struct TgaImage;

class GraphicsClass {
public:
    // The view at the plane z = 0 seen from the home camera: 100 x tan(pi/8)
    // high and 16:9 of that wide, each way from the centre.
    static constexpr float kHalfHeight = 41.42f;
    // The size the backgrounds are baked at: the view at 1920 x 1080.
    static constexpr int kBackgroundWidth = 1920, kBackgroundHeight = 1080;
    static constexpr float kHalfWidth = 73.64f;
    static constexpr float kRightEdge = 73.64f;
    static constexpr float kBottomEdge = -41.42f;
    static constexpr const char* kLayerFile = "Data/Layer/layer.json";
    // The layer file holds at most this many layers, each ordered within
    // plus or minus kLayerOrderLimit.
    static constexpr uint32_t kMaxLayers = 4096;
    static constexpr int32_t kLayerOrderLimit = 1000000;

    // Reads the layer file.
    GraphicsClass();
    ~GraphicsClass();

    // With the window's context: the projection and the texture program.
    // False (with the start-up messages) when the texture program fails.
    bool initialise(GlContext* context, platform::NativeWindow* window);
    // GPU objects of the renderer; the layer file is written back.
    void release();

    // [layers]
    // The layer file's layers; when it is missing or cannot be read, the
    // shipped order (one line says which), and a file that is there but
    // damaged is then never written over.
    void loadLayers(const std::string& path = kLayerFile);
    // False when nothing was written: the file could not be, or it was
    // there but damaged when it was read.
    bool saveLayers(const std::string& path = kLayerFile) const;
    // The layers the game ships, bottom first.
    static std::vector<std::string> shippedLayers();
    void addLayer(int32_t order, const std::string& name);
    Layer* findLayer(const std::string& name);
    int32_t layerOrder(const std::string& name) const;
    std::string layerNameAt(int32_t order) const;
    // The layer drawn right above `name`, where its children go; the topmost
    // layer holds the generations below it too, so above it is itself.
    std::string layerAbove(const std::string& name) const;
    std::map<std::string, Layer>& layers() { return layers_; }

    // [textures]
    // The sheet comes from the worker in bands of rows of at most this
    // size. (A whole picture is read when a sprite shows it, never in bands:
    // its copy at the window's size is made from the whole picture.)
    static constexpr std::size_t kBandBytes = std::size_t(4) << 20;
    // The worker reads ahead of the uploads by at most this many decoded
    // bytes (it may always hand over one band more when nothing waits).
    static constexpr std::uint64_t kReadAheadBytes = std::uint64_t(kBandBytes) * 2u;
    // One picture, or the next band of the picture under way; a band out of
    // turn, or a failed picture, drops the picture under way with its line in
    // the error log.
    void uploadTexture(TextureProperties& properties);
    // The texture name of a key, or 0 with "Texture not found!".
    uint32_t textureId(const std::string& key) const;
    bool hasTexture(const std::string& key) const { return textures_.count(key) != 0; }
    const std::map<std::string, uint32_t>& textures() const { return textures_; }
    // What the textures held now take, window-sized copies included.
    uint64_t textureBytes() const { return textureBytes_; }
    // Whole pictures (every picture but the sprite sheet) are held only
    // while a sprite shows them: the first sprite to show one has it read
    // from its file, and once none does, the next drawn frame lets it go.
    // Its texture name stays the same throughout, so a name handed out once
    // never dangles. Holding a name that is no such picture does nothing.
    void holdTexture(uint32_t texture);
    void releaseTexture(uint32_t texture);
    // Lets go of every whole picture no sprite holds; the draw does this first.
    void releaseUnheldPictures();
    // A whole picture a sprite is about to show (the day's end, an unlock
    // evening's picture) is read from its file and, for a smaller window,
    // made window-sized on a thread of its own, so that the frame that
    // first shows it only uploads it. Nothing for a picture already held or
    // under way, for any other texture, or without a window.
    void readAhead(uint32_t texture);
    // True while a read ahead waits to be taken by the picture's first show.
    bool readingAhead(uint32_t texture) const { return readAhead_.count(texture) != 0; }
    // False for a whole picture let go or not read yet; true for the rest.
    bool textureHeld(uint32_t texture) const;
    // The texture, ready to be drawn from: a held background that so far
    // has only its copy at the window's size gets the picture itself read.
    uint32_t drawable(uint32_t texture);
    std::vector<std::string>& textureFiles() { return textureFiles_; }
    // Worker side of the loading phase: lists Assets/*.tga and pushes each
    // decoded picture, in bands of at most kBandBytes. With `waiting`, the
    // decoded bytes pushed and not yet uploaded, it keeps to kReadAheadBytes
    // (the consumer takes off what it has uploaded).
    void loadAllTextures(SharedQueue<TextureProperties>& queue, std::atomic<std::uint64_t>* waiting = nullptr);
    // Worker and uploads until every picture is on the GPU (or, for a whole
    // picture, checked), one upload (a picture, or a band of a large one)
    // per drawn loading frame.
    // `afterTextures` runs on the worker once every picture is decoded (the
    // sounds load there). In lockstep (runs with a fixed frame time, which
    // must replay frame for frame) a loading frame is drawn only for a
    // whole picture or at the end, never for a band or while the worker is
    // still busy.
    // `hooks` are told of each loading frame, as the main loop would be.
    struct LoadingHooks {
        std::function<void(int loadingFrame)> frameDrawn;  // drawn, not yet shown (screenshots)
        std::function<void()> frameDone;                   // the frame's time is measured here
    };
    void runLoadingPhase(const std::function<void()>& afterTextures = {}, bool lockstep = false,
                         const LoadingHooks& hooks = {});
    void drawLoadingFrame();
    const std::string& loadingCaption() const { return caption_; }
    int loadingFramesDrawn() const { return loadingFrames_; }

    // [camera]
    void startCameraMove(float speed, Vec3 target);
    void stepCameraMove();
    void resetCamera();
    Vec3 screenToWorld(int x, int y) const;
    // The same mapping for a viewport (x0, y0, width, height) and a home
    // camera position given directly: the cursor of the interface scenes.
    static Vec3 viewportToWorld(int x0, int y0, int width, int height, Vec3 home, int x, int y);
    const Camera& camera() const { return camera_; }
    Camera& camera() { return camera_; }
    Vec3 homePosition() const { return home_; }
    bool cameraMoving() const { return moving_; }
    bool zoomedIn() const { return zoomedIn_; }
    bool transition() const { return transition_; }
    // transpose(view x projection) from the home or the current position.
    Mat4 viewProjection(bool home) const;
    static Mat4 lookAtView(const Vec3& eye, const Vec3& rotation);
    // The same, as fixed at the start of the frame being drawn.
    const Mat4& frameViewProjection(bool home) const { return home ? frameHome_ : frameCurrent_; }

    // [meshes]
    void createMesh(Sprite& sprite, const std::string& layerName);
    void addMesh(Sprite& sprite);
    void removeMesh(Sprite& sprite);
    void changeLayer(Sprite& sprite, const std::string& name);
    // Puts the entity's picture and texts on `layer` and each generation of
    // its children on the layer above its parent's (layerAbove), each child
    // picture one unit lower in z than its parent generation, from z for the
    // entity's own children down: the whole tree drawn one layer per
    // generation.
    void setLayerTree(Entity& root, const std::string& layer, float z);

    // [draw]
    // The back buffer cleared to clearColour, depth too.
    void clearScreen();
    // The frame's camera step (a move under way, the transition flag) and
    // the view matrices the draw and the interface use; every frame, drawn
    // or not.
    void stepView();
    // The quads of every visible scene by layer, then the cursor.
    void draw();
    // One quad on its own: its own buffer, its own uniforms,
    // own draw call. With matricesOnly it stops before drawing.
    void drawMesh(Sprite& sprite, bool matricesOnly);
    // Consecutive quads of a bucket that share a texture and a camera go out
    // in one draw call; off, every quad is drawn on its own (the reference).
    void setBatching(bool on) { batching_ = on; }
    bool batching() const { return batching_; }
    int drawCallsLastFrame() const { return drawCalls_; }
    int spritesLastFrame() const { return spritesDrawn_; }

    // Named text records (a non-empty nameid): the first record of a name stays.
    TextDetails* findText(const std::string& nameid) const;
    void registerText(const std::string& nameid, TextDetails* record);
    void forgetText(const std::string& nameid, const TextDetails* record = nullptr);

    float clearColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    GlContext* context() const { return context_; }
    ShaderProgram* textureProgram() const { return textureProgram_; }

    // The entity named "mouse": drawn last, on top of everything, and only
    // placed (not drawn) while a screen transition runs.
    Sprite* cursor = nullptr;
    // Set by the interface while an action of its own waits for the camera:
    // that counts as a transition too.
    void holdTransition(bool held) { held_ = held; }
    // False again once resetCamera ran: the waiting action is called off.
    bool transitionHeld() const { return held_; }

private:
    // Takes the quad out of whichever bucket holds it.
    void unfile(Sprite& sprite);
    void drawBucket(LayerBucket& bucket);
    void flushBatch(uint32_t texture, bool home, uint32_t& boundTexture, bool fillsView);
    bool fillsView(const Sprite& sprite, const Placement& placement) const;
    void appendQuad(const Sprite& sprite, const Placement& placement);
    void sortBucket(PlacedList<Sprite>& sprites);
    Mat4 frameHome_ = identityMatrix(), frameCurrent_ = identityMatrix();

    GlContext* context_ = nullptr;
    platform::NativeWindow* window_ = nullptr;
    ShaderProgram* textureProgram_ = nullptr;
    ShaderProgram* colourProgram_ = nullptr;   // the quads without a texture
    ShaderProgram* pictureProgram_ = nullptr;  // batches of untinted pictures
    void releasePrograms();
    // The program a quad of this texture is drawn with (0: colour alone).
    const ShaderProgram& programFor(uint32_t texture) const { return texture ? *textureProgram_ : *colourProgram_; }

    std::map<std::string, Layer> layers_;
    // The layers came from the layer file, or it was missing: false when it
    // was there but damaged, and must be kept.
    bool layersFromFile_ = true;
    std::vector<Layer*> drawOrder_;  // reused each frame

    std::map<std::string, uint32_t> textures_;
    uint64_t textureBytes_ = 0;
    // The picture whose bands are arriving: its texture holds the rows so far.
    struct PartPicture {
        std::string name;
        uint32_t texture = 0;
        int32_t width = 0, height = 0, nextRow = 0;
    };
    PartPicture part_;
    std::string brokenPicture_;  // the last picture dropped part way
    void dropPartPicture();
    // A texture with its filters set and level 0 allocated, filled with
    // `pixels` when given.
    uint32_t makeTexture(int32_t width, int32_t height, const uint8_t* pixels);
    void defineTexture(uint32_t texture, int32_t width, int32_t height, const uint8_t* pixels);
    void filterTexture();
    // The copy at the window's size of a background just defined from
    // `pixels`, which it lets go of once the copy is made.
    void makeWindowSized(uint32_t texture, std::vector<uint8_t>& pixels, int32_t width, int32_t height);
    struct Picture {
        std::string file;  // in Assets/
        int32_t users = 0;
        bool held = false;
        bool original = false;  // the picture itself, not only its window-sized copy
        uint64_t bytes = 0;     // with its window-sized copy
    };
    std::map<uint32_t, Picture> pictures_;  // the whole pictures, by texture name
    void readPicture(uint32_t texture, Picture& picture);
    // A picture file read and, when the viewport it was read for is smaller
    // than a background, made window-sized (the picture itself then let go).
    struct PictureRead {
        TgaImage image;
        std::vector<uint8_t> small;
        int viewWidth = 0, viewHeight = 0;  // the viewport it was read for
    };
    static PictureRead readPictureFile(const std::string& file, int viewWidth, int viewHeight);
    std::map<uint32_t, std::future<PictureRead>> readAhead_;
    // The copy at the window's size from pixels made for it, counted.
    void defineWindowSized(uint32_t texture, const std::vector<uint8_t>& small, int width, int height);
    // The picture itself as the texture's storage, counted with it.
    void defineOriginal(uint32_t texture, Picture& picture, const TgaImage& image);
    // A background's copy at the window's size, drawn instead of it while
    // the view shows it at exactly that size: one texel per pixel.
    struct WindowSized {
        uint32_t texture = 0;
        int width = 0, height = 0;  // the viewport it was made for
    };
    std::map<uint32_t, WindowSized> windowSized_;
    uint32_t textureForDraw(uint32_t texture, bool home) const;
    std::vector<std::string> textureFiles_;

    std::string caption_ = "Now Loading";
    int step_ = 4;
    double lastCaptionChange_ = 0.0;
    double captionInterval_ = -1.0;
    int loadingFrames_ = 0;

    Mat4 projection_{};
    Camera camera_;
    Vec3 home_{0, 0, -100};
    bool moving_ = false;
    Vec3 target_, direction_;
    float speed_ = 0;
    bool zoomedIn_ = false;
    bool held_ = false;
    bool transition_ = false;
    LoadingHooks loadingHooks_;

    std::map<std::string, TextDetails*> namedTexts_;

    bool batching_ = true;
    int drawCalls_ = 0;
    int spritesDrawn_ = 0;
    uint32_t batchArray_ = 0, batchBuffer_ = 0;
    std::size_t batchBufferBytes_ = 0;
    std::vector<float> batch_;  // reused: never allocated per quad
    bool batchTinted_ = false;  // a vertex of the batch has a colour other than white
};
