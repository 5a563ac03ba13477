// The painters of each kind of placeholder. Sizes are the base sizes the terminal front end and
// the tests use; DrawPlaceholder scales them up on request.
#include "artgen/Placeholder.h"

#include <cmath>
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

Canvas Figure(const std::string& name) {
    Canvas canvas(96, 160);
    Colour skin = Mix(ColourOf(name), Colour{230, 190, 160, 255}, 0.5f);
    canvas.FillEllipse(30, 8, 36, 40, skin);
    canvas.FillRect(42, 46, 12, 10, skin);
    canvas.FillTrapezoid(48, 56, 30, 44, 60, skin);
    canvas.FillRect(30, 116, 14, 40, skin);
    canvas.FillRect(52, 116, 14, 40, skin);
    return canvas;
}

Canvas Face(const std::string& emotion) {
    Canvas canvas(64, 64);
    canvas.FillEllipse(18, 22, 8, 8, kInk);
    canvas.FillEllipse(38, 22, 8, 8, kInk);
    if (emotion == "Happy") {
        canvas.FillEllipse(20, 38, 24, 12, kInk);
        canvas.FillRect(20, 36, 24, 7, Colour{0, 0, 0, 0});
    } else if (emotion == "Sad") {
        canvas.FillEllipse(22, 44, 20, 10, kInk);
    } else if (emotion == "Angry") {
        canvas.FillRect(16, 16, 12, 3, kInk);
        canvas.FillRect(36, 16, 12, 3, kInk);
        canvas.FillRect(22, 44, 20, 3, kInk);
    } else if (emotion == "Surprised") {
        canvas.FillEllipse(26, 40, 12, 14, kInk);
    } else {
        canvas.FillRect(22, 44, 20, 3, kInk);
    }
    return canvas;
}

Canvas Hair(const std::string& name) {
    Canvas canvas(96, 96);
    Colour grey{225, 225, 225, 255};
    int style = name.empty() ? 0 : name.back() - '0';
    canvas.FillEllipse(22, 4, 52, 40, grey);
    if (style % 2 == 1) {
        canvas.FillRect(22, 24, 14, 60, grey);
        canvas.FillRect(60, 24, 14, 60, grey);
    }
    if (style >= 2) {
        canvas.FillEllipse(34, 0, 28, 18, grey);
    }
    return canvas;
}

Canvas Dress(const std::string& name, bool premium) {
    Canvas canvas(96, 128);
    Colour cloth = ColourOf(name);
    canvas.FillTrapezoid(48, 8, 28, 80, 112, cloth);
    if (premium) {
        canvas.FillRect(20, 110, 56, 6, kGold);
        canvas.FillEllipse(40, 30, 16, 16, kGold);
    }
    return canvas;
}

Canvas Pose(const std::string& name) {
    Canvas canvas = Figure(name + "skin");
    canvas.FillTrapezoid(48, 56, 32, 56, 70, ColourOf(name));
    return canvas;
}

Canvas Tattoo(const std::string& name, bool preview) {
    Canvas canvas(preview ? 48 : 32, preview ? 48 : 32);
    if (preview) {
        canvas.FillRect(0, 0, 48, 48, kWhite);
        canvas.FillRect(3, 3, 42, 42, Colour{30, 30, 30, 255});
    }
    int offset = preview ? 8 : 0;
    canvas.FillEllipse(offset + 6, offset + 6, 20, 20, ColourOf(name));
    canvas.FillEllipse(offset + 12, offset + 12, 8, 8, kInk);
    return canvas;
}

Canvas Background(const std::string& name) {
    Canvas canvas(160, 96);
    canvas.VerticalGradient(ColourOf(name), Mix(ColourOf(name + "sky"), kWhite, 0.4f));
    canvas.FillRect(0, 68, 160, 28, Mix(ColourOf(name + "ground"), kInk, 0.3f));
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
        {"tattoo", [](const std::string& n) { return Tattoo(n, false); }},
        {"tattoo-preview", [](const std::string& n) { return Tattoo(n, true); }},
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
