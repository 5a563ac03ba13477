// The painters of each kind of placeholder. Sizes are the base sizes the game shows (a background
// at half the screen's size, a figure's layers at half the figure's); DrawPlaceholder scales them
// up on request.
#include "artgen/Placeholder.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>

#include "artgen/Canvas.h"

namespace ArtGen {
namespace {

const Colour kInk{40, 30, 40, 255};
const Colour kWhite{245, 245, 245, 255};
const Colour kGold{230, 190, 60, 255};

std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Every layer of a figure (a body, its face, hair, dress, add-on and tattoos; a character's pose
// and faces) is drawn on the same canvas, where that part of the body is, so that the layers
// laid over one another in one rectangle compose into one person.
constexpr int kFigureW = 96;
constexpr int kFigureH = 160;
constexpr int kFigureScale = 3;  // 288 x 480 pixels: half the figure's rectangle on the screen

Canvas FigureCanvas() {
    return Canvas(kFigureW, kFigureH, kFigureScale);
}

int HashOf(const std::string& name) {
    uint32_t hash = 0;
    for (unsigned char c : name) {
        hash = hash * 31u + c;
    }
    return static_cast<int>(hash & 0x7fffffffu);
}

// Arms hang down, or one is raised (a pose shows by it).
void DrawBody(Canvas& canvas, Colour skin, bool armRaised) {
    canvas.FillEllipse(30, 8, 36, 40, skin);
    canvas.FillRect(42, 46, 12, 10, skin);
    canvas.FillTrapezoid(48, 56, 30, 44, 60, skin);
    canvas.FillRect(18, 58, 10, 52, skin);
    if (armRaised) {
        canvas.FillRect(68, 8, 10, 52, skin);
    } else {
        canvas.FillRect(68, 58, 10, 52, skin);
    }
    canvas.FillRect(30, 116, 14, 40, skin);
    canvas.FillRect(52, 116, 14, 40, skin);
}

Canvas Figure(const std::string& name) {
    Canvas canvas = FigureCanvas();
    DrawBody(canvas, Mix(ColourOf(name), Colour{230, 190, 160, 255}, 0.5f), false);
    return canvas;
}

// An expression: the eyes, the mouth and the brows, and a colour cue (blush when happy, a tear
// when sad, red brows when angry, wide eyes when surprised).
Canvas Face(const std::string& emotion) {
    Canvas canvas = FigureCanvas();
    const bool surprised = emotion == "Surprised";
    canvas.FillEllipse(37, 21, 7, surprised ? 10 : 7, kInk);
    canvas.FillEllipse(52, 21, 7, surprised ? 10 : 7, kInk);
    if (emotion == "Happy") {
        canvas.FillRect(41, 38, 14, 2, kInk);
        canvas.FillRect(39, 35, 2, 3, kInk);
        canvas.FillRect(55, 35, 2, 3, kInk);
        canvas.FillEllipse(33, 30, 6, 4, Colour{235, 110, 130, 255});
        canvas.FillEllipse(57, 30, 6, 4, Colour{235, 110, 130, 255});
    } else if (emotion == "Sad") {
        canvas.FillRect(41, 37, 14, 2, kInk);
        canvas.FillRect(39, 39, 2, 3, kInk);
        canvas.FillRect(55, 39, 2, 3, kInk);
        canvas.FillEllipse(38, 29, 3, 6, Colour{90, 160, 240, 255});
    } else if (emotion == "Angry") {
        canvas.FillRect(35, 17, 10, 2, Colour{200, 30, 30, 255});
        canvas.FillRect(51, 17, 10, 2, Colour{200, 30, 30, 255});
        canvas.FillRect(41, 38, 14, 2, kInk);
    } else if (surprised) {
        canvas.FillEllipse(44, 35, 8, 9, kInk);
    } else {
        canvas.FillRect(41, 37, 14, 2, kInk);
    }
    return canvas;
}

// Light grey, so that the hair colour chosen tints it.
Canvas Hair(const std::string& name) {
    Canvas canvas = FigureCanvas();
    const Colour grey{225, 225, 225, 255};
    const int style = name.empty() ? 0 : name.back() - '0';
    canvas.FillEllipse(27, 2, 42, 22, grey);
    canvas.FillRect(27, 12, 6, 16, grey);
    canvas.FillRect(63, 12, 6, 16, grey);
    if (style % 2 == 1) {
        canvas.FillRect(25, 14, 9, 50, grey);
        canvas.FillRect(62, 14, 9, 50, grey);
    }
    if (style >= 2) {
        canvas.FillEllipse(38, 0, 20, 10, grey);
    }
    return canvas;
}

// From the shoulders to the thighs; premium ones carry a gold belt and brooch.
Canvas Dress(const std::string& name, bool premium) {
    Canvas canvas = FigureCanvas();
    const Colour cloth = ColourOf(name);
    canvas.FillTrapezoid(48, 54, 34, 62, 68, cloth);
    canvas.FillRect(26, 56, 8, 14, cloth);
    canvas.FillRect(62, 56, 8, 14, cloth);
    if (premium) {
        canvas.FillRect(28, 98, 40, 4, kGold);
        canvas.FillEllipse(44, 62, 8, 8, kGold);
    }
    return canvas;
}

// Worn at the neck.
Canvas Addon(const std::string& name) {
    Canvas canvas = FigureCanvas();
    canvas.FillRect(40, 52, 16, 2, Mix(ColourOf(name), kWhite, 0.3f));
    canvas.FillEllipse(45, 53, 6, 6, ColourOf(name));
    return canvas;
}

Canvas Pose(const std::string& name) {
    Canvas canvas = FigureCanvas();
    DrawBody(canvas, Mix(ColourOf(name + "skin"), Colour{230, 190, 160, 255}, 0.5f),
             HashOf(name) % 2 == 1);
    canvas.FillTrapezoid(48, 54, 34, 56, 72, ColourOf(name));
    canvas.FillRect(30, 126, 14, 30, Mix(ColourOf(name), kInk, 0.4f));
    canvas.FillRect(52, 126, 14, 30, Mix(ColourOf(name), kInk, 0.4f));
    return canvas;
}

// A mark on the upper left arm, its shape from the name.
Canvas Tattoo(const std::string& name) {
    Canvas canvas = FigureCanvas();
    const Colour ink = ColourOf(name);
    if (HashOf(name) % 2 == 0) {
        canvas.FillEllipse(18, 66, 10, 10, ink);
        canvas.FillEllipse(21, 69, 4, 4, kInk);
    } else {
        canvas.FillRect(19, 64, 8, 14, ink);
        canvas.FillRect(21, 67, 4, 8, kInk);
    }
    return canvas;
}

Canvas TattooPreview(const std::string& name) {
    Canvas canvas(48, 48);
    canvas.FillRect(0, 0, 48, 48, kWhite);
    canvas.FillRect(3, 3, 42, 42, Colour{30, 30, 30, 255});
    canvas.FillEllipse(14, 14, 20, 20, ColourOf(name));
    canvas.FillEllipse(20, 20, 8, 8, kInk);
    return canvas;
}

// A portrait scene at half the screen's size (540 x 960): sky, a sun or moon placed by the
// name, a skyline and the ground.
Canvas Background(const std::string& name) {
    Canvas canvas(54, 96, 10);
    canvas.VerticalGradient(ColourOf(name), Mix(ColourOf(name + "sky"), kWhite, 0.4f));
    const int hash = HashOf(name);
    canvas.FillEllipse(6 + hash % 36, 8 + (hash / 36) % 20, 10, 10,
                       Mix(ColourOf(name + "sun"), kWhite, 0.6f));
    for (int i = 0; i < 6; ++i) {
        const int height = 8 + (hash >> (i * 3)) % 14;
        canvas.FillRect(i * 9, 62 - height, 8, height, Mix(ColourOf(name + "town"), kInk, 0.5f));
    }
    canvas.FillRect(0, 62, 54, 34, Mix(ColourOf(name + "ground"), kInk, 0.3f));
    return canvas;
}

Canvas Portrait(const std::string& name) {
    Canvas canvas(64, 64);
    canvas.FillEllipse(0, 0, 64, 64, ColourOf(name + "frame"));
    canvas.FillEllipse(20, 10, 24, 28, Mix(ColourOf(name), kWhite, 0.4f));
    canvas.FillTrapezoid(32, 38, 20, 44, 22, ColourOf(name));
    return canvas;
}

Canvas Poster(const std::string& name) {
    Canvas canvas(96, 128);
    canvas.VerticalGradient(ColourOf(name), ColourOf(name + "end"));
    canvas.FillRect(0, 0, 96, 6, kGold);
    canvas.FillRect(0, 122, 96, 6, kGold);
    int digits = 0;
    for (char c : name) {
        digits += c >= '0' && c <= '9' ? c - '0' : 0;
    }
    for (int i = 0; i < std::min(digits, 10); ++i) {
        canvas.FillEllipse(10 + (i % 5) * 16, 96 + (i / 5) * 12, 10, 10, kWhite);
    }
    return canvas;
}

Canvas Icon(const std::string& name, int size) {
    Canvas canvas(size, size);
    canvas.FillEllipse(2, 2, size - 4, size - 4, ColourOf(name));
    canvas.FillEllipse(size / 3, size / 3, size / 3, size / 3, kWhite);
    return canvas;
}

const std::map<std::string, std::function<Canvas(const std::string&)>>& Painters() {
    static const std::map<std::string, std::function<Canvas(const std::string&)>> painters{
        {"figure", Figure},
        {"face", Face},
        {"hair", Hair},
        {"dress", [](const std::string& n) { return Dress(n, false); }},
        {"premium-dress", [](const std::string& n) { return Dress(n, true); }},
        {"pose", Pose},
        {"addon", Addon},
        {"tattoo", Tattoo},
        {"tattoo-preview", TattooPreview},
        {"background", Background},
        {"portrait", Portrait},
        {"poster", Poster},
        {"item", [](const std::string& n) { return Icon(n, 48); }},
        {"illustration", [](const std::string& n) { return Background(n + "scene"); }},
        {"icon", [](const std::string& n) { return Icon(n, 32); }},
    };
    return painters;
}

// A quarter second of a soft tone, 8-bit mono at 8 kHz: small, but a real clip.
std::string Tone(const std::string& name) {
    const uint32_t rate = 8000, samples = rate / 4;
    float frequency = 220.0f + ColourOf(name).r * 2.0f;
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        float fade = 1.0f - static_cast<float>(i) / samples;
        data.push_back(
            static_cast<char>(128 + 60 * fade * std::sin(2 * 3.14159265f * frequency * i / rate)));
    }
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string wav = "RIFF" + u32(36 + samples) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                      u32(rate) + u32(rate) + u16(1) + u16(8) + "data" + u32(samples) + data;
    return wav;
}

}  // namespace

std::optional<std::string> DrawPlaceholder(const std::string& kind, const std::string& path,
                                           int scale) {
    if (kind == "tone") {
        return Tone(Stem(path));
    }
    auto painter = Painters().find(kind);
    if (painter == Painters().end()) {
        return std::nullopt;
    }
    return painter->second(Stem(path)).Scaled(scale).EncodePng();
}

}  // namespace ArtGen
