/*
 * Matches files against a pattern and hands each regular one to the callback registered for the
 * kind its extension gives. Routes are looked up while listing, so setAssetRoute has to run before
 * listAssets.
 */
#include "core/Assets.h"

#include <map>

#include "core/Console.h"
#include "core/Files.h"
#include "core/Mods.h"

namespace {
std::map<AssetKind, AssetRoute>& routes() {
    // Built on first use, so routes can be set during static initialisation.
    static std::map<AssetKind, AssetRoute> table;
    return table;
}
}  // namespace

AssetKind assetKindOf(const std::string& fileName) {
    std::string::size_type dot = fileName.find_last_of('.');
    // Case counts, so "a.WAV" is Other; a bare "wav" without a dot is Wav.
    std::string ext = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
    if (ext == "json") return AssetKind::Json;
    if (ext == "wav") return AssetKind::Wav;
    if (ext == "tga") return AssetKind::Tga;
    if (ext == "ttf") return AssetKind::Ttf;
    return AssetKind::Other;
}

void setAssetRoute(AssetKind kind, AssetRoute route) { routes()[kind] = std::move(route); }

void listAssets(const std::string& pattern) {
    std::string::size_type slash = pattern.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    std::vector<std::string> notFiles;
    for (const std::string& name : mods::listFiles(pattern, &notFiles)) {
        auto it = routes().find(assetKindOf(name));
        // An empty route counts as none; calling it would throw.
        if (it != routes().end() && it->second) it->second(folder, name);
    }
    for (const std::string& name : notFiles)
        console::line(folder, name, ": not a regular file (a folder, a device or a pipe); skipped");
}
