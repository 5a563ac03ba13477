/*
 * Draws simple shapes into an RGBA buffer and encodes it as PNG. Shapes arrive in design units and
 * are multiplied by the canvas's scale once, on entry; from there on everything works in pixels.
 * The filling methods end in Blend, which clips to the buffer and mixes the colour in, so later
 * shapes cover earlier ones. The colour helpers are free functions that keep no state.
 */
#include "artgen/Canvas.h"

// The placeholder art library carries the PNG writer itself: nothing else in the project writes
// PNG.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>

namespace ArtGen {

// An FNV-1a hash of the seed, with one of its bytes for each channel. Each channel lands in
// 60..229: a byte of 200 gives 60 + 200 % 170 = 90.
Colour ColourOf(const std::string& seed, uint8_t alpha) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : seed) {
        hash = (hash ^ c) * 16777619u;
    }
    // Keep colours away from black and white so shapes stay visible on both.
    return {static_cast<uint8_t>(60 + (hash & 0xff) % 170),
            static_cast<uint8_t>(60 + ((hash >> 8) & 0xff) % 170),
            static_cast<uint8_t>(60 + ((hash >> 16) & 0xff) % 170), alpha};
}

// Expects t in 0..1, as results are not clamped to a byte. The subtraction is done in int, so a
// falling channel works too.
Colour Mix(Colour a, Colour b, float t) {
    auto lerp = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x + (y - x) * t); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

Canvas::Canvas(int width, int height, int scale)
    : _width(width * scale),
      _height(height * scale),
      _scale(scale),
      _pixels(static_cast<size_t>(_width) * _height * 4, 0) {}

// Pixels outside the buffer are dropped, which lets shapes hang over the edges. An opaque colour
// replaces what was there; a weaker one keeps a share of it.
void Canvas::Blend(int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * _width + x) * 4];
    float a = c.a / 255.0f;
    float keep = 1.0f - a;
    p[0] = static_cast<uint8_t>(c.r * a + p[0] * keep);
    p[1] = static_cast<uint8_t>(c.g * a + p[1] * keep);
    p[2] = static_cast<uint8_t>(c.b * a + p[2] * keep);
    p[3] = static_cast<uint8_t>(std::min(255.0f, c.a + p[3] * keep));
}

void Canvas::FillRect(int x, int y, int w, int h, Colour colour) {
    FillPixels(x * _scale, y * _scale, w * _scale, h * _scale, colour);
}

void Canvas::FillPixels(int x, int y, int w, int h, Colour colour) {
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            Blend(column, row, colour);
        }
    }
}

void Canvas::FillEllipse(int x, int y, int w, int h, Colour colour) {
    x *= _scale;
    y *= _scale;
    w *= _scale;
    h *= _scale;
    float rx = w / 2.0f, ry = h / 2.0f, cx = x + rx, cy = y + ry;
    for (int row = y; row < y + h; ++row) {
        for (int column = x; column < x + w; ++column) {
            // Measured from the pixel's centre, hence the 0.5, to keep the shape symmetric. An
            // empty box never gets here, so the radii are not zero.
            float dx = (column + 0.5f - cx) / rx, dy = (row + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) {
                Blend(column, row, colour);
            }
        }
    }
}

void Canvas::VerticalGradient(Colour top, Colour bottom) {
    for (int row = 0; row < _height; ++row) {
        // Dividing by the height less one makes the last row exactly `bottom`; a single row takes
        // `top`.
        FillPixels(0, row, _width, 1, Mix(top, bottom, _height > 1 ? row / (_height - 1.0f) : 0));
    }
}

void Canvas::FillTrapezoid(int cx, int y, int topWidth, int bottomWidth, int h, Colour colour) {
    const int rows = h * _scale;
    for (int row = 0; row < rows; ++row) {
        // Runs from 0 on the first pixel row to 1 on the last; max avoids dividing by zero when
        // there is only one row.
        const float t = static_cast<float>(row) / static_cast<float>(std::max(1, rows - 1));
        const int width = static_cast<int>((topWidth + (bottomWidth - topWidth) * t) *
                                           static_cast<float>(_scale));
        FillPixels(cx * _scale - width / 2, y * _scale + row, width, 1, colour);
    }
}

std::string Canvas::EncodePng() const {
    std::string png;
    // It captures nothing, as stb takes a plain function pointer; the string travels through the
    // context argument.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
    };
    if (stbi_write_png_to_func(append, &png, _width, _height, 4, _pixels.data(), _width * 4) == 0) {
        return {};
    }
    return png;
}

// The result has scale 1, so drawing on it afterwards is in pixels. Factors below 1 give a plain
// copy.
Canvas Canvas::Scaled(int factor) const {
    if (factor <= 1) {
        Canvas copy(_width, _height);
        copy._pixels = _pixels;
        return copy;
    }
    Canvas scaled(_width * factor, _height * factor);
    for (int y = 0; y < scaled._height; ++y) {
        for (int x = 0; x < scaled._width; ++x) {
            // Integer division maps each block back to its source pixel: with a factor of 3,
            // columns 0 to 2 read column 0.
            const uint8_t* from =
                &_pixels[(static_cast<size_t>(y / factor) * _width + x / factor) * 4];
            std::copy(from, from + 4,
                      &scaled._pixels[(static_cast<size_t>(y) * scaled._width + x) * 4]);
        }
    }
    return scaled;
}

}  // namespace ArtGen
