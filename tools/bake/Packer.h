#pragma once
#include <string>
#include <vector>

#include "bake/Tga.h"

namespace bake {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Places rectangles of the given sizes on one sheet with a shelf packer: the
// tallest first, each on the first shelf with room left (a new shelf below
// when none has). Every rectangle gets `padding` pixels of its own on each
// side. Tries sheet widths in steps of 64 up to `maxSide` and keeps the
// smallest area whose height also fits. False when nothing fits within
// maxSide x maxSide.
bool packShelves(const std::vector<Rect>& sizes, int padding, int maxSide, std::vector<Rect>& placed, int& sheetWidth,
                 int& sheetHeight);

// Gives fully transparent pixels the colour of their nearest visible
// neighbours (alpha stays 0), so that linear filtering at an outline blends
// towards the outline's colour rather than towards black.
void bleedColourIntoTransparent(Image& image, int passes);

// Copies `frame` to (x, y) of `sheet` and repeats its edge pixels `padding`
// pixels outwards, so that filtering and mipmaps at the frame's border read
// the frame's own pixels instead of its neighbour's.
void blitWithExtendedEdges(const Image& frame, Image& sheet, int x, int y, int padding);

}  // namespace bake
