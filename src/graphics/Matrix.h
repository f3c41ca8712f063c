#pragma once
// 4x4 float matrices stored row-major, as the draw pass composes them:
// models for column vectors (T x R x S), camera matrices for row vectors.

#include <array>
#include <cmath>

using Mat4 = std::array<float, 16>;

inline Mat4 identityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

inline Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
    return r;
}

inline Mat4 transpose(const Mat4& m) {
    Mat4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r[i * 4 + j] = m[j * 4 + i];
    return r;
}

// Translation x rotation about z x scale, for column vectors: the placement
// of a quad from its transform.
inline Mat4 modelMatrix(float px, float py, float pz, float rotation, float sx, float sy, float sz) {
    const float c = std::cos(rotation), s = std::sin(rotation);
    return {c * sx, -s * sy, 0, px, s * sx, c * sy, 0, py, 0, 0, sz, pz, 0, 0, 0, 1};
}

// Applies a row-major column-vector matrix to (x, y, z, 1), keeping x, y, z.
inline void transformPoint(const Mat4& m, float x, float y, float z, float out[3]) {
    out[0] = m[0] * x + m[1] * y + m[2] * z + m[3];
    out[1] = m[4] * x + m[5] * y + m[6] * z + m[7];
    out[2] = m[8] * x + m[9] * y + m[10] * z + m[11];
}
