// What the renderer knows of what hides what: which texels of a texture are
// opaque, and which screen-wide opaque bands a quad lays over what came before.
#include <algorithm>
#include <cmath>

#include "engine/gl_renderer.h"

// No see-through block among texels [x0, x1) x [y0, y1), all inside the texture.
bool GlRenderer::TextureInfo::OpaqueWithin(int x0, int y0, int x1, int y1) const {
    if (opaque) return true;
    if (seeThroughSums.empty() || x0 >= x1 || y0 >= y1) return x0 >= x1 || y0 >= y1;
    const int bx0 = x0 / kOpacityBlock, by0 = y0 / kOpacityBlock;
    const int bx1 = (x1 - 1) / kOpacityBlock + 1, by1 = (y1 - 1) / kOpacityBlock + 1;
    const int stride = blocksWide + 1;
    const auto at = [&](int bx, int by) { return seeThroughSums[static_cast<size_t>(by) * stride + bx]; };
    return at(bx1, by1) - at(bx0, by1) - at(bx1, by0) + at(bx0, by0) == 0;
}

// Every texel the quad can sample, its filter's neighbours and the texture's
// repeats included, has alpha 255.
bool GlRenderer::RegionOpaque(const hgeQuad& quad, unsigned glTexture) const {
    if (glTexture == 0) return true;
    if (glTexture >= textures_.size()) return false;
    const TextureInfo& t = textures_[glTexture];
    if (t.opaque) return true;
    if (t.seeThroughSums.empty()) return false;
    float u0 = quad.v[0].tx, u1 = u0, v0 = quad.v[0].ty, v1 = v0;
    for (const hgeVertex& v : quad.v) {
        u0 = std::min(u0, v.tx), u1 = std::max(u1, v.tx);
        v0 = std::min(v0, v.ty), v1 = std::max(v1, v.ty);
    }
    if (!(std::fabs(u0) < 1e6f && std::fabs(u1) < 1e6f && std::fabs(v0) < 1e6f && std::fabs(v1) < 1e6f)) return false;
    // A texel either side of the span covers the filter and any rounding.
    const float w = static_cast<float>(t.width), h = static_cast<float>(t.height);
    const float x0f = std::floor(u0 * w) - 1, x1f = std::ceil(u1 * w) + 1;
    const float y0f = std::floor(v0 * h) - 1, y1f = std::ceil(v1 * h) + 1;
    // Up to two pieces each way where the span wraps past an edge.
    int xs[2][2], ys[2][2], nx = 0, ny = 0;
    const auto split = [](float a, float b, int size, int(&out)[2][2], int& n) {
        const int lo = static_cast<int>(a), hi = static_cast<int>(b);
        if (hi - lo >= size) {  // all of it
            out[n][0] = 0, out[n][1] = size, ++n;
            return;
        }
        const int wrap = lo < 0 ? -((-lo + size - 1) / size) * size : (lo / size) * size;
        const int l = lo - wrap, r = hi - wrap;
        if (r <= size) {
            out[n][0] = l, out[n][1] = r, ++n;
        } else {
            out[n][0] = l, out[n][1] = size, ++n;
            out[n][0] = 0, out[n][1] = r - size, ++n;
        }
    };
    split(x0f, x1f, t.width, xs, nx);
    split(y0f, y1f, t.height, ys, ny);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            if (!t.OpaqueWithin(xs[i][0], ys[j][0], xs[i][1], ys[j][1])) return false;
    return true;
}

// A quad drawn texel for pixel with alpha 1 at its corners: its bands of
// fully opaque texels that run the whole height or width of the screen
// hide whatever came before them there.
void GlRenderer::NoteOccluder(const hgeQuad& quad, unsigned glTexture, int quadIndex) {
    if (glTexture >= textures_.size()) return;
    const TextureInfo& t = textures_[glTexture];
    const hgeVertex* v = quad.v;
    const int x0 = static_cast<int>(std::nearbyint(v[0].x)), x1 = static_cast<int>(std::nearbyint(v[1].x));
    const int y0 = static_cast<int>(std::nearbyint(v[0].y)), y1 = static_cast<int>(std::nearbyint(v[3].y));
    const int u0 = static_cast<int>(std::nearbyint(v[0].tx * static_cast<float>(t.width)));
    const int t0 = static_cast<int>(std::nearbyint(v[0].ty * static_cast<float>(t.height)));
    const int u1 = static_cast<int>(std::nearbyint(v[1].tx * static_cast<float>(t.width)));
    const int t1 = static_cast<int>(std::nearbyint(v[3].ty * static_cast<float>(t.height)));
    // Upright and unmirrored, inside its texture (no repeats).
    if (x1 <= x0 || y1 <= y0 || u1 - u0 != x1 - x0 || t1 - t0 != y1 - y0) return;
    if (u0 < 0 || t0 < 0 || u1 > t.width || t1 > t.height) return;
    Occluder o{quadIndex, 0, 0, width_, height_};
    // Texels [a, b) of the quad's own, along x for columns or y for rows.
    const auto columnsOpaque = [&](int a, int b, int rowA, int rowB) {
        return t.OpaqueWithin(u0 + a, t0 + rowA, u0 + b, t0 + rowB);
    };
    const auto rowsOpaque = [&](int a, int b, int colA, int colB) {
        return t.OpaqueWithin(u0 + colA, t0 + a, u0 + colB, t0 + b);
    };
    const int w = x1 - x0, h = y1 - y0;
    if (y0 <= 0 && y1 >= height_) {
        const int rowA = -y0, rowB = height_ - y0;  // the screen's rows of the quad
        int k = 0;
        if (x0 <= 0) {
            while (k + kOpacityBlock <= w && columnsOpaque(k, k + kOpacityBlock, rowA, rowB)) k += kOpacityBlock;
            o.left = std::max(0, x0 + k);
        }
        k = 0;
        if (x1 >= width_) {
            while (k + kOpacityBlock <= w && columnsOpaque(w - k - kOpacityBlock, w - k, rowA, rowB))
                k += kOpacityBlock;
            o.right = std::min(width_, x1 - k);
        }
    }
    if (x0 <= 0 && x1 >= width_) {
        const int colA = -x0, colB = width_ - x0;
        int k = 0;
        if (y0 <= 0) {
            while (k + kOpacityBlock <= h && rowsOpaque(k, k + kOpacityBlock, colA, colB)) k += kOpacityBlock;
            o.top = std::max(0, y0 + k);
        }
        k = 0;
        if (y1 >= height_) {
            while (k + kOpacityBlock <= h && rowsOpaque(h - k - kOpacityBlock, h - k, colA, colB)) k += kOpacityBlock;
            o.bottom = std::min(height_, y1 - k);
        }
    }
    if (o.left > 0 || o.top > 0 || o.right < width_ || o.bottom < height_) occluders_.push_back(o);
}
