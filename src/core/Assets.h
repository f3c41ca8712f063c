#pragma once
// The folder scan that routes asset files to their owners by extension:
// archetype files to the object factory, sounds to the sound table,
// pictures to the texture list, fonts to the font list. Each owner asks for
// its own folder; the assembly decides at start-up who owns which kind.

#include <functional>
#include <string>

// Where an asset file goes, by the text after the last dot of its name.
enum class AssetKind { Json = 0, Wav = 1, Tga = 2, Ttf = 4, Other = 10 };
AssetKind assetKindOf(const std::string& fileName);

// The owner of a kind: given the folder part of the pattern (with its
// trailing '/', or empty) and a bare file name.
using AssetRoute = std::function<void(const std::string& folder, const std::string& name)>;
void setAssetRoute(AssetKind kind, AssetRoute route);

// Hands every file matching `pattern` (see files::listFiles) to the owner of
// its kind; a kind without an owner is skipped.
void listAssets(const std::string& pattern);
