// The quads of the sprites, filed by layer and scene, and the frame's draw.
//
// Every quad could be drawn on its own: its buffer refreshed, the program's
// four uniforms set, one draw call (drawMesh). On a software renderer, and on
// any driver, the cost per call dominates long before the pixels do, so the
// pass gathers consecutive quads of a bucket that share a texture and a
// camera into one buffer and draws them at once. The order of the quads, the
// blending and the tint stay exactly as they would be one by one: each
// vertex carries its quad's tint, and the placement is applied on the CPU.
#include <algorithm>
#include <cmath>

#include "core/Console.h"
#include "graphics/FontComponent.h"
#include "graphics/GlContext.h"
#include "graphics/GlFunctions.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "platform/Platform.h"

// ---------------------------------------------------------------- [meshes]

void GraphicsClass::createMesh(Sprite& sprite, const std::string& layerName) {
    if (context_) {
        gl::glGenVertexArrays(1, &sprite.vertexArray);
        gl::glBindVertexArray(sprite.vertexArray);
        gl::glGenBuffers(1, &sprite.vertexBuffer);
        gl::glBindBuffer(GL_ARRAY_BUFFER, sprite.vertexBuffer);
        gl::glBufferData(GL_ARRAY_BUFFER, sizeof(sprite.vertices), sprite.vertices, GL_DYNAMIC_DRAW);
        gl::glEnableVertexAttribArray(0);
        gl::glEnableVertexAttribArray(1);
        gl::glEnableVertexAttribArray(2);
        gl::glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(0));
        gl::glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
        gl::glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(28));
        gl::glBindVertexArray(0);
        gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    sprite.layerName = layerName;
    addMesh(sprite);
}

void GraphicsClass::addMesh(Sprite& sprite) {
    Layer* layer = findLayer(sprite.layerName);
    if (!layer) {
        console::lineOnce("Layer not found: ", sprite.layerName);
        return;
    }
    unfile(sprite);
    layer->buckets[sprite.scene()].sprites.add(&sprite, sprite.bucketPlace);
}

void GraphicsClass::unfile(Sprite& sprite) {
    if (!sprite.bucketPlace.listed()) return;
    auto from = [&sprite](Layer& layer) {
        auto it = layer.buckets.find(sprite.scene());
        if (it == layer.buckets.end() || !it->second.sprites.remove(sprite.bucketPlace)) return false;
        if (it->second.empty()) layer.buckets.erase(it);
        return true;
    };
    // Its own layer holds it, unless its layer name was changed behind the
    // renderer's back: then every layer is looked at, so that no bucket
    // keeps a quad that is gone.
    if (Layer* own = findLayer(sprite.layerName); own && from(*own)) return;
    for (auto& [name, layer] : layers_)
        if (from(layer)) return;
}

void GraphicsClass::removeMesh(Sprite& sprite) {
    if (sprite.layerName.empty()) return;
    unfile(sprite);
    sprite.layerName.clear();
}

void GraphicsClass::changeLayer(Sprite& sprite, const std::string& name) {
    if (name == sprite.layerName) return;
    if (!findLayer(sprite.layerName)) {
        console::line("Old layer not found! Cannot change layer!");
        return;
    }
    // A layer the file does not define would take the quad out of every
    // draw for good: it stays where it is.
    if (!findLayer(name)) {
        console::lineOnce("Layer not found: ", name);
        return;
    }
    removeMesh(sprite);
    sprite.layerName = name;
    addMesh(sprite);
    // Children are drawn one layer above their parent, grandchildren two; on
    // the topmost layer they stay with it.
    Entity& entity = sprite.owner();
    if (!entity.has<ParentComponent>()) return;
    const std::string above = layerAbove(name);
    for (auto& [groupName, group] : entity.get<ParentComponent>().groups()) {
        for (ChildComponent* child : group) {
            if (!child) continue;
            Entity& c = child->owner();
            if (c.has<FontComponent>())
                for (TextDetails& record : c.get<FontComponent>().records) record.moveToLayer(above);
            if (c.has<Sprite>()) changeLayer(c.get<Sprite>(), above);
        }
    }
}

void GraphicsClass::setLayerTree(Entity& root, const std::string& layer, float z) {
    if (root.has<FontComponent>())
        for (TextDetails& record : root.get<FontComponent>().records) record.moveToLayer(layer);
    if (root.has<Sprite>()) changeLayer(root.get<Sprite>(), layer);
    if (!root.has<ParentComponent>()) return;
    const std::string next = layerAbove(layer);
    for (auto& [groupName, group] : root.get<ParentComponent>().groups()) {
        for (ChildComponent* child : group) {
            if (!child) continue;
            Entity& c = child->owner();
            if (c.has<FontComponent>())
                for (TextDetails& record : c.get<FontComponent>().records) record.moveToLayer(next);
            if (c.has<Sprite>()) {
                changeLayer(c.get<Sprite>(), next);
                if (c.has<RelativeTransform>()) c.get<RelativeTransform>().reltrans.z = z - 1.0f;
            }
            if (c.has<ParentComponent>()) setLayerTree(c, next, z - 1.0f);
        }
    }
}

// ------------------------------------------------------------------ [draw]

void GraphicsClass::sortBucket(PlacedList<Sprite>& sprites) {
    // Farther quads first; among equal depths, by texture so that neighbours
    // share the bound texture. Kept in the list, so a settled scene costs one
    // pass to check.
    auto depth = [](const Sprite* s) {
        Placement p;
        return s->placementForDraw(p) ? p.z : 0.0f;
    };
    auto before = [&](const Sprite* a, const Sprite* b) {
        const float za = depth(a), zb = depth(b);
        if (za != zb) return za > zb;
        return a->texture < b->texture;
    };
    sprites.sort(before);
}

void GraphicsClass::clearScreen() {
    // A window of another shape than the scene's 16:9 shows bars beside or
    // above it: they take the style's dark outline colour (#23262F), the one
    // the interface's header bars wear, so the picture sits in a frame of the
    // game's own rather than on black.
    const platform::Rect client = window_ ? window_->clientRect() : platform::Rect{};
    const GlContext::Viewport v = context_ ? context_->viewport() : GlContext::Viewport{};
    const bool bars = v.width > 0 && v.height > 0 && (v.width < client.width() || v.height < client.height());
    if (bars) {
        glClearColor(0x23 / 255.0f, 0x26 / 255.0f, 0x2F / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(v.x, v.y, v.width, v.height);
    }
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (bars) glDisable(GL_SCISSOR_TEST);
}

void GraphicsClass::stepView() {
    if (moving_) stepCameraMove();
    transition_ = held_ || moving_ || zoomedIn_;
    frameHome_ = viewProjection(true);
    frameCurrent_ = viewProjection(false);
}

bool SceneMadeFirst::operator()(const Scene* a, const Scene* b) const {
    // A sprite outside any scene (none is drawn) sorts first.
    if (!a || !b) return !a && b;
    return a->serial < b->serial;
}

void GraphicsClass::draw() {
    drawCalls_ = spritesDrawn_ = 0;
    // After a level change, the pictures the old level showed and the new
    // one does not: the new level's sprites have taken theirs by now.
    releaseUnheldPictures();

    drawOrder_.clear();
    for (auto& [name, layer] : layers_) drawOrder_.push_back(&layer);
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Layer* a, const Layer* b) { return a->order < b->order; });

    for (Layer* layer : drawOrder_) {
        for (auto& [scene, bucket] : layer->buckets) {
            if (!scene || !scene->active || !scene->visible) continue;
            drawBucket(bucket);
        }
    }

    if (cursor) {
        glBindTexture(GL_TEXTURE_2D, drawable(cursor->texture));
        drawMesh(*cursor, transition_);
    }
}

void GraphicsClass::drawBucket(LayerBucket& bucket) {
    sortBucket(bucket.sprites);
    uint32_t bound = 0xFFFFFFFFu;  // nothing bound yet in this bucket
    if (!batching_) {
        for (Sprite* sprite : bucket.sprites) {
            if (!sprite->visible) continue;
            if (sprite->texture != bound) {
                glBindTexture(GL_TEXTURE_2D, drawable(sprite->texture));
                bound = sprite->texture;
            }
            drawMesh(*sprite, false);
            ++spritesDrawn_;
        }
    } else {
        batch_.clear();
        uint32_t batchTexture = 0;
        bool batchHome = false;
        bool batchFills = true;
        Placement p;
        for (Sprite* sprite : bucket.sprites) {
            if (!sprite->visible || !sprite->placementForDraw(p)) continue;
            const bool home = sprite->usesHomeCamera();
            if (!batch_.empty() && (sprite->texture != batchTexture || home != batchHome)) {
                flushBatch(batchTexture, batchHome, bound, batchFills);
                batchFills = true;
            }
            batchTexture = sprite->texture;
            batchHome = home;
            batchFills = batchFills && fillsView(*sprite, p);
            appendQuad(*sprite, p);
            ++spritesDrawn_;
        }
        if (!batch_.empty()) flushBatch(batchTexture, batchHome, bound, batchFills);
    }
    for (TextDetails* record : bucket.texts)
        if (record->isactive && record->owner) drawTextDetails(*record);
}

void GraphicsClass::appendQuad(const Sprite& sprite, const Placement& p) {
    const Mat4 model = modelMatrix(p.x, p.y, p.z, p.rotation, p.sx, p.sy, p.sz);
    const Colour& tint = sprite.colour;
    for (const QuadVertex& v : sprite.vertices) {
        float world[3];
        transformPoint(model, v.x, v.y, v.z, world);
        const float out[9] = {world[0], world[1], world[2], v.r * tint.r, v.g * tint.g, v.b * tint.b, tint.a, v.u, v.v};
        batchTinted_ = batchTinted_ || out[3] != 1.0f || out[4] != 1.0f || out[5] != 1.0f || out[6] != 1.0f;
        batch_.insert(batch_.end(), out, out + 9);
    }
}

bool GraphicsClass::fillsView(const Sprite& sprite, const Placement& p) const {
    // The whole picture on a quad exactly as large as the view, unturned and
    // centred on the home position.
    if (p.rotation != 0 || p.sx != kHalfWidth || p.sy != kHalfHeight || p.x != home_.x || p.y != home_.y) return false;
    for (const QuadVertex& v : sprite.vertices) {
        if (std::abs(v.x) != 1.0f || std::abs(v.y) != 1.0f) return false;
        if ((v.u != 0.0f && v.u != 1.0f) || (v.v != 0.0f && v.v != 1.0f)) return false;
    }
    return true;
}

void GraphicsClass::flushBatch(uint32_t texture, bool home, uint32_t& bound, bool fills) {
    uint32_t drawn = fills ? textureForDraw(texture, home) : texture;
    if (drawn == texture) drawn = drawable(texture);
    if (drawn != bound) {
        glBindTexture(GL_TEXTURE_2D, drawn);
        bound = drawn;
    }
    // A batch of untinted pictures needs no colour at all: the texture alone
    // is the same pixels, drawn on the software renderer's fastest path.
    const ShaderProgram& program = texture && !batchTinted_ ? *pictureProgram_ : programFor(texture);
    gl::glUseProgram(program.program());
    gl::glUniformMatrix4fv(program.projectionMatrixLocation, 1, GL_FALSE, frameViewProjection(home).data());
    if (texture) gl::glUniform1i(program.shaderTextureLocation, 0);
    // The tint rides in the vertices.
    if (program.tintColorLocation != -1) gl::glUniform4f(program.tintColorLocation, 1, 1, 1, 1);
    gl::glBindVertexArray(batchArray_);
    gl::glBindBuffer(GL_ARRAY_BUFFER, batchBuffer_);
    const std::size_t bytes = batch_.size() * sizeof(float);
    // A fresh store each time: the driver need not wait for the last draw.
    if (bytes > batchBufferBytes_) batchBufferBytes_ = std::max(bytes, batchBufferBytes_ * 2);
    gl::glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batchBufferBytes_), nullptr, GL_STREAM_DRAW);
    gl::glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), batch_.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size() / 9));
    ++drawCalls_;
    batch_.clear();
    batchTinted_ = false;
}

void GraphicsClass::drawMesh(Sprite& sprite, bool matricesOnly) {
    Placement p;
    if (!sprite.placementForDraw(p)) return;
    const Mat4 model = modelMatrix(p.x, p.y, p.z, p.rotation, p.sx, p.sy, p.sz);
    const Mat4 combined = multiply(viewProjection(sprite.usesHomeCamera()), model);
    if (matricesOnly || !textureProgram_) return;
    gl::glBindVertexArray(sprite.vertexArray);
    gl::glBindBuffer(GL_ARRAY_BUFFER, sprite.vertexBuffer);
    gl::glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(sprite.vertices), sprite.vertices);
    const ShaderProgram& program = programFor(sprite.texture);
    gl::glUseProgram(program.program());
    gl::glUniformMatrix4fv(program.projectionMatrixLocation, 1, GL_FALSE, combined.data());
    if (sprite.texture) gl::glUniform1i(program.shaderTextureLocation, 0);
    gl::glUniform4f(program.tintColorLocation, sprite.colour.r, sprite.colour.g, sprite.colour.b, sprite.colour.a);
    glDrawArrays(sprite.primitiveMode, 0, 6);
    ++drawCalls_;
}
