#pragma once
// The four-float vector of positions, scales and offsets (world units; z
// orders pictures in depth) and the four-float colour (0 to 1 per channel).

struct Vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    bool operator==(const Vec4&) const = default;
};

struct Colour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Colour&) const = default;
};
