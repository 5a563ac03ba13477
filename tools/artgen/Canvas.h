// A tiny RGBA drawing surface for placeholder art: filled rectangles, ellipses and vertical
// gradients, encoded as PNG with stb. Enough for simple, recognisable shapes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ArtGen {

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A colour derived from `seed` (the same seed always gives the same colour).
Colour ColourOf(const std::string& seed, uint8_t alpha = 255);
Colour Mix(Colour a, Colour b, float t);

// Shapes are given in design units; a canvas of scale N has N x N pixels per unit, so the same
// drawing comes out larger without changing its coordinates.
class Canvas {
public:
    Canvas(int width, int height, int scale = 1);

    // In pixels.
    int Width() const { return _width; }
    int Height() const { return _height; }

    void FillRect(int x, int y, int w, int h, Colour colour);
    // Ellipse inside the box (x, y, w, h).
    void FillEllipse(int x, int y, int w, int h, Colour colour);
    // From `top` at the first row to `bottom` at the last.
    void VerticalGradient(Colour top, Colour bottom);
    // A trapezoid: `topWidth` wide at row y, `bottomWidth` at row y + h, centred on cx.
    void FillTrapezoid(int cx, int y, int topWidth, int bottomWidth, int h, Colour colour);

    // The picture as PNG file bytes; empty when encoding fails.
    std::string EncodePng() const;
    // A copy `factor` times as wide and high, each pixel a block (for larger front ends).
    Canvas Scaled(int factor) const;

private:
    void Blend(int x, int y, Colour colour);
    void FillPixels(int x, int y, int w, int h, Colour colour);

    int _width;
    int _height;
    int _scale;
    std::vector<uint8_t> _pixels;  // RGBA rows
};

}  // namespace ArtGen
