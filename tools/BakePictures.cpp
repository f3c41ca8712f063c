// Bakes the game's pictures: every SVG source named in art/art.json becomes
// either a whole background Assets/<Name>.tga (bottom row first) or the
// frames of an animation packed into Assets/Spritesheet.tga (top row first)
// with its description Assets/Spritesheet.json. An animation whose entry
// names a "sheet" of its own goes onto that sheet instead, Assets/<sheet>.tga
// and .json in the same form: the game holds such a sheet only while it
// shows one of its animations (the tutorial's speech bubble, 32 large frames
// no other screen needs).
//
//   bake_pictures <art folder> <picture font .ttf> <Assets folder>
//
// Any fault in a source stops the bake with a line naming the file, and
// nothing already baked is replaced by half a result.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bake/Names.h"
#include "bake/Packer.h"
#include "bake/SvgRender.h"
#include "bake/Tga.h"
#include "core/Files.h"
#include "core/JsonRead.h"

namespace {

// The recipe is read and checked in full before the first picture is rendered, so a bad entry is
// reported before any drawing starts. Textures are then rendered and written one by one, while the
// frames of all animations stay in memory, because the sheet can only be allocated once every size
// has been packed. From that point frames, sizes and placed run in parallel: one index means the
// same frame in each. Helpers report through one error string, which main hands to fail as its
// exit status.
constexpr int kMaxSheetSide = 8192;

struct Entry {
    std::string name;
    std::string source;
    int width = 0;   // pixels
    int height = 0;  // pixels
    int frames = 0;  // declared frame count, 0 = take what the file has
    std::string sheet = "Spritesheet";
};

// Returns the exit status, so that main can print and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "bake_pictures: %s\n", message.c_str());
    return 1;
}

// Reads one recipe entry: "name", "source", and either "size" in world units
// or "pixels".
bool readEntry(const Json::Value& item, double pixelsPerUnit, const std::string& recipe, Entry& e, std::string& error) {
    if (!json::readString(item, "name", e.name) || e.name.empty() || e.name.find('%') != std::string::npos) {
        error = recipe + ": an entry has no usable \"name\" (a string without %)";
        return false;
    }
    if (!json::readString(item, "source", e.source)) {
        error = recipe + ": \"" + e.name + "\" has no \"source\"";
        return false;
    }
    const Json::Value& pixels = json::member(item, "pixels");
    const Json::Value& size = json::member(item, "size");
    if (pixels.isArray() && pixels.size() == 2 && json::isExactInt32(pixels[0]) && json::isExactInt32(pixels[1])) {
        e.width = pixels[0].asInt();
        e.height = pixels[1].asInt();
    } else if (size.isArray() && size.size() == 2 && size[0].isNumeric() && size[1].isNumeric()) {
        e.width = int(std::lround(size[0].asDouble() * pixelsPerUnit));
        e.height = int(std::lround(size[1].asDouble() * pixelsPerUnit));
    }
    if (e.width <= 0 || e.height <= 0 || e.width > kMaxSheetSide || e.height > kMaxSheetSide) {
        error = recipe + ": \"" + e.name + "\" needs \"size\" [w, h] in world units or \"pixels\" [w, h] within " +
                std::to_string(kMaxSheetSide);
        return false;
    }
    int32_t frames = 0;
    if (json::readInt32(item, "frames", frames)) e.frames = frames;
    if (item.isMember("sheet") &&
        (!json::readString(item, "sheet", e.sheet) || e.sheet.empty() || e.sheet.find_first_of("/\\.%") != std::string::npos)) {
        error = recipe + ": \"" + e.name + "\" has a \"sheet\" that is no plain name";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return fail("usage: bake_pictures <art folder> <picture font> <Assets folder>");
    const auto started = std::chrono::steady_clock::now();
    const std::string artDir = argv[1];
    const std::string assetsDir = argv[3];
    const std::string recipe = artDir + "/art.json";
    std::string error;

    if (!bake::useFontForPictures(argv[2], error)) return fail(error);

    Json::Value root;
    if (!std::filesystem::exists(recipe)) return fail(recipe + ": missing");
    if (!json::parseFile(recipe, root)) return fail(recipe + ": is not valid JSON");
    double pixelsPerUnit = 13.0;
    json::readDouble(root, "pixelsPerUnit", pixelsPerUnit);
    int32_t padding = 4;
    json::readInt32(root, "padding", padding);

    std::vector<Entry> textures, animations;
    std::set<std::string> names;
    for (const char* list : {"textures", "animations"}) {
        const Json::Value& items = json::member(root, list);
        if (!items.isArray()) return fail(recipe + ": \"" + list + "\" must be an array");
        for (const Json::Value& item : items) {
            Entry e;
            if (!readEntry(item, pixelsPerUnit, recipe, e, error)) return fail(error);
            if (!names.insert(e.name).second) return fail(recipe + ": \"" + e.name + "\" is named twice");
            const bool background = bake::isOneOf(bake::kBackgroundNames, e.name);
            if (std::string(list) == "textures" && !background)
                return fail(recipe + ": \"" + e.name +
                            "\" is not a background name, so the game would show it upside down as a whole "
                            "texture; list it among the animations");
            if (std::string(list) == "animations" && background)
                return fail(recipe + ": \"" + e.name + "\" is a background name and must be a whole texture");
            (std::string(list) == "textures" ? textures : animations).push_back(e);
        }
    }

    // A sheet of its own is a file of its own: its name is no background's.
    for (const Entry& e : animations)
        if (e.sheet != "Spritesheet" && (bake::isOneOf(bake::kBackgroundNames, e.sheet) || names.count(e.sheet)))
            return fail(recipe + ": \"" + e.name + "\" names the sheet \"" + e.sheet + "\", which is a picture's name");

    std::error_code made;
    std::filesystem::create_directories(assetsDir, made);
    if (made) return fail(assetsDir + ": " + made.message());

    // Whole backgrounds, one file each.
    for (const Entry& e : textures) {
        const std::string path = artDir + "/" + e.source;
        bake::SvgSource svg;
        if (!std::filesystem::exists(path)) return fail(path + ": missing (source of \"" + e.name + "\")");
        if (!svg.load(path, error)) return fail(error);
        bake::Image image;
        if (!svg.render(0, e.width, e.height, image, error)) return fail(error);
        if (!bake::writeTga(assetsDir + "/" + e.name + ".tga", image, bake::RowOrder::BottomFirst, error))
            return fail(error);
    }

    // Animation frames, in recipe order; the sheet's description lists them so.
    struct Frame {
        std::string filename;
        bake::Image image;
        std::string sheet;
    };
    std::vector<Frame> frames;
    for (const Entry& e : animations) {
        const std::string path = artDir + "/" + e.source;
        if (!std::filesystem::exists(path)) return fail(path + ": missing (source of \"" + e.name + "\")");
        bake::SvgSource svg;
        if (!svg.load(path, error)) return fail(error);
        const int count = svg.frameCount();
        if (count == 0) return fail(path + ": has no group with id \"frame1\"");
        const std::string stray = svg.strayFrameId(count);
        if (!stray.empty())
            return fail(path + ": has \"" + stray + "\" but no \"frame" + std::to_string(count + 1) + "\"");
        if (e.frames != 0 && e.frames != count)
            return fail(path + ": \"" + e.name + "\" should have " + std::to_string(e.frames) +
                        " frames, the file has " + std::to_string(count));
        const int digits = count > 99 ? 3 : 2;
        for (int k = 1; k <= count; ++k) {
            Frame f;
            char number[16];
            std::snprintf(number, sizeof number, "%0*d", digits, k);
            f.filename = e.name + "%" + number;
            f.sheet = e.sheet;
            if (!svg.render(k, e.width, e.height, f.image, error)) return fail(error);
            bake::bleedColourIntoTransparent(f.image, 4);
            frames.push_back(std::move(f));
        }
    }

    // Each sheet in turn, the main one first; a sheet's frames keep the
    // recipe's order in its description.
    std::vector<std::string> sheets = {"Spritesheet"};
    for (const Frame& f : frames)
        if (std::find(sheets.begin(), sheets.end(), f.sheet) == sheets.end()) sheets.push_back(f.sheet);
    std::string sizesSaid;
    for (const std::string& sheetName : sheets) {
        std::vector<const Frame*> own;
        for (const Frame& f : frames)
            if (f.sheet == sheetName) own.push_back(&f);
        std::vector<bake::Rect> sizes, placed;
        for (const Frame* f : own) sizes.push_back({0, 0, f->image.width, f->image.height});
        int sheetW = 0, sheetH = 0;
        if (!bake::packShelves(sizes, padding, kMaxSheetSide, placed, sheetW, sheetH))
            return fail(recipe + ": the frames of " + sheetName + " do not fit one " + std::to_string(kMaxSheetSide) +
                        "x" + std::to_string(kMaxSheetSide) + " sheet");
        bake::Image sheet(sheetW, sheetH);
        Json::Value description(Json::objectValue);
        Json::Value& list = description["frames"] = Json::Value(Json::arrayValue);
        for (size_t i = 0; i < own.size(); ++i) {
            bake::blitWithExtendedEdges(own[i]->image, sheet, placed[i].x, placed[i].y, padding);
            Json::Value item(Json::objectValue);
            item["filename"] = own[i]->filename;
            Json::Value& rect = item["frame"];
            rect["x"] = placed[i].x;
            rect["y"] = placed[i].y;
            rect["w"] = placed[i].w;
            rect["h"] = placed[i].h;
            list.append(item);
        }
        description["meta"]["size"]["w"] = sheetW;
        description["meta"]["size"]["h"] = sheetH;
        const std::string text = json::write(description);
        // The description goes last: a game that sees it also sees its picture.
        const std::string base = assetsDir + "/" + sheetName;
        if (!bake::writeTga(base + ".tga", sheet, bake::RowOrder::TopFirst, error)) return fail(error);
        if (!files::replaceFile(base + ".json", text, &error)) return fail(base + ".json: " + error);
        sizesSaid += (sizesSaid.empty() ? "" : ", ") + sheetName + " " + std::to_string(sheetW) + "x" +
                     std::to_string(sheetH);
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("bake_pictures: %zu backgrounds, %zu animations, %zu frames (%s) in %.2f s\n", textures.size(),
                animations.size(), frames.size(), sizesSaid.c_str(), seconds);
    return 0;
}
