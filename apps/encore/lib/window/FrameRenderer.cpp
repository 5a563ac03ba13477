/*
 * Draws one frame of the loaded scenes with SDL. Draw fits the engine's screen into the output,
 * paints the bars and the background, lets Collect flatten the object trees into a list, sorts
 * that by canvas layer and draws each entry as an image or a text. The drawing methods read the
 * mapping that Draw sets first, so they depend on running after it. Measuring and drawing a text
 * both go through PlaceCharacters, which keeps heights and lines in agreement. Engine y grows
 * upwards and output y downwards, and the mapping converts between them.
 */
#include "window/FrameRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/CanvasGroup.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/RectTransform.h"
#include "platform/engine/widgets/Selectable.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/WidgetRole.h"
#include "window/GlyphCache.h"
#include "window/SpriteTextures.h"

namespace Gui {

namespace {

const SDL_Color kBars{0, 0, 0, 255};
const SDL_Color kScreen{24, 22, 28, 255};
// The engine lays out a character half as wide as its size, lines 1.2 sizes apart.
constexpr float kAdvancePerSize = 0.5f;
constexpr float kLineHeightPerFontSize = 1.2f;
// Engine units kept free at the top and on both sides of texts that flow down the screen.
constexpr float kFlowMargin = 60.0f;
// A sprite without pixels shows its name at this size.
constexpr float kSpriteNameSize = 28.0f;

// One thing to draw, as Collect found it: either `image` or `text` is set, and Draw tests `image`
// first. The pointers belong to the scenes and are used within one frame only.
struct Drawable {
    const Engine::Image* image = nullptr;
    const Engine::Text* text = nullptr;
    int layer = 0;
    float alpha = 1.0f;
    bool placed = true;  // false: a text of a screen laid out without rectangles
};

template <typename T>
const T* Enabled(const Engine::GameObject& object) {
    // A component that is disabled or already destroyed counts as absent, so callers need a single
    // null test.
    const T* component = object.GetComponent<T>();
    return component != nullptr && component->enabled() && !component->destroyed() ? component
                                                                                   : nullptr;
}

// `placedAbove`: some ancestor has a rectangle, so the screen was laid out and a widget without
// one is not meant to be seen on its own.
void Collect(const Engine::GameObject& object, std::vector<Drawable>& out, bool placedAbove) {
    // This return and the one for alpha skip the children too, so an inactive or fully transparent
    // parent hides its whole subtree, even a child that is active itself.
    if (object.destroyed() || !object.activeSelf()) {
        return;
    }
    const float alpha = Engine::CanvasGroup::EffectiveAlpha(object);
    if (alpha <= 0.0f) {
        return;
    }
    const bool placed = Enabled<Engine::RectTransform>(object) != nullptr;
    const int layer = Engine::Canvas::SortingOrderOf(object);
    if (placed) {
        // The image is added before the text, so on an object with both, the words are drawn over
        // the picture.
        if (const auto* image = Enabled<Engine::Image>(object)) {
            out.push_back(Drawable{image, nullptr, layer, alpha});
        }
        if (const auto* text = Enabled<Engine::Text>(object)) {
            out.push_back(Drawable{nullptr, text, layer, alpha});
        }
    } else if (!placedAbove) {
        if (const auto* text = Enabled<Engine::Text>(object)) {
            out.push_back(Drawable{nullptr, text, layer, alpha, false});
        }
    }
    for (const Engine::GameObject* child : object.children()) {
        // Once an object with a rectangle has been passed, the flag stays true for everything
        // below it.
        Collect(*child, out, placedAbove || placed);
    }
}

Uint8 Byte(float v) {
    // Clamping comes first because effects or tints may leave the range, and a value past 255
    // would not fit the byte: 1.2 gives 255, and 0.35 gives 89.
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The output rectangle of an engine rectangle.
SDL_FRect ToOutput(const ScreenMapping& m, const Engine::Rect& r) {
    // An engine rectangle starts at its bottom edge, so its top is y plus height: with y 100 and
    // height 50 the corner handed over is at 150.
    const Engine::Vector2 topLeft = m.ToOutput(Engine::Vector2{r.x, r.y + r.height});
    return SDL_FRect{topLeft.x, topLeft.y, r.width * m.scale, r.height * m.scale};
}

// The speaker's name stands out from the words; the game's own messages are set apart too.
Engine::Color TintOf(Engine::Role role) {
    switch (role) {
        case Engine::Role::Speaker:
            return Engine::Color{1.0f, 0.82f, 0.35f, 1.0f};
        case Engine::Role::Message:
            return Engine::Color{0.55f, 0.9f, 1.0f, 1.0f};
        default:
            return Engine::Color::White();
    }
}

Engine::Color Tinted(const Engine::Color& c, const Engine::Color& tint) {
    // Multiplies channel by channel, so white changes nothing and a red of 0.5 under a tint of
    // 0.82 becomes 0.41.
    return Engine::Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

bool InsideButton(const Engine::GameObject& object) {
    // Starts at the object itself and climbs to the root, so a caption on a child of the button
    // counts as inside.
    for (const Engine::GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (Enabled<Engine::Selectable>(*o) != nullptr) {
            return true;
        }
    }
    return false;
}

// Where each character of a text goes, in the text's own units from its rectangle's top-left
// (x right, y down to the character's baseline box top), wrapped at blanks to `width` when the
// text itself does not wrap (0: no wrapping).
struct Placement {
    float x = 0.0f;
    float top = 0.0f;
};

// Returns one place for each character, newlines and blanks included, so callers can use the same
// index for both lists.
std::vector<Placement> PlaceCharacters(const Engine::Text& text, float width) {
    const auto& chars = text.characters();
    std::vector<Placement> out(chars.size());
    const float lineHeight = text.fontSize() * kLineHeightPerFontSize;
    const bool rewrap = text.wrapWidth() <= 0.0f && width > 0.0f;
    float x = 0.0f;
    int line = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const auto& c = chars[i];
        if (c.character == "\n") {
            out[i] = Placement{x, line * lineHeight};
            x = 0.0f;
            ++line;
            continue;
        }
        if (!rewrap) {
            // Without rewrapping, the column and the line come from the engine's own layout.
            out[i] = Placement{c.layoutVertices[0].x, c.line * lineHeight};
            continue;
        }
        // A character right after a newline is not seen as a word start, but x is 0 there, so no
        // break could be needed.
        const bool wordStart = c.character != " " && (i == 0 || chars[i - 1].character == " ");
        // At x 0 a word stays where it is even when it is wider than the line; breaking there
        // would only leave an empty line.
        if (wordStart && x > 0.0f) {
            float word = 0.0f;
            for (size_t j = i;
                 j < chars.size() && chars[j].character != " " && chars[j].character != "\n"; ++j) {
                word += chars[j].size * kAdvancePerSize;
            }
            // At size 40 a character advances by 20, so a word of five needs 100: with x at 220
            // and a width of 300 it would end at 320 and moves down whole.
            if (x + word > width) {
                x = 0.0f;
                ++line;
            }
        }
        out[i] = Placement{x, line * lineHeight};
        x += c.size * kAdvancePerSize;
    }
    return out;
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer)
    : _renderer(renderer),
      _sprites(std::make_unique<SpriteTextures>(renderer)),
      _glyphs(std::make_unique<GlyphCache>(renderer)) {}

// The cached helpers are destroyed here, where SpriteTextures and GlyphCache are complete types,
// as deleting them requires.
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::Draw(Engine::Engine& engine) {
    int width = 0;
    int height = 0;
    // Asked anew for each frame, so a window that changed size is fitted at once.
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    _mapping = ScreenMapping::Fit(engine.screenSize, width, height);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, kBars.r, kBars.g, kBars.b, kBars.a);
    SDL_RenderClear(_renderer);
    const SDL_FRect picture =
        ToOutput(_mapping, Engine::Rect{0.0f, 0.0f, engine.screenSize.x, engine.screenSize.y});
    SDL_SetRenderDrawColor(_renderer, kScreen.r, kScreen.g, kScreen.b, kScreen.a);
    SDL_RenderFillRectF(_renderer, &picture);

    std::vector<Drawable> drawables;
    for (Engine::Scene* scene : engine.scenes().loadedScenes()) {
        for (const Engine::GameObject* root : scene->rootObjects()) {
            Collect(*root, drawables, false);
        }
    }
    // The sort must be stable: within a layer the order of collection remains, which puts children
    // over their parents and later siblings over earlier ones.
    std::stable_sort(drawables.begin(), drawables.end(),
                     [](const Drawable& a, const Drawable& b) { return a.layer < b.layer; });
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // Texts of screens without rectangles go down the screen one under the other.
    float flowTop = engine.screenSize.y - kFlowMargin;
    for (const Drawable& d : drawables) {
        if (d.image != nullptr) {
            DrawImage(*d.image, d.alpha);
        } else if (d.placed) {
            // Not null here, since `placed` is set only for objects with a rectangle. WorldRect
            // gives the size on the screen and size.x the width the text is laid out in; their
            // ratio is the text's scale.
            const auto* rect = d.text->gameObject().GetComponent<Engine::RectTransform>();
            DrawText(*d.text, rect->WorldRect(), rect->size.x, d.alpha);
        } else {
            flowTop = DrawFlowText(*d.text, engine.screenSize.x, flowTop, d.alpha);
        }
    }
    // Comes after the loop, when the frame's pictures have all been requested.
    _sprites->DropUnused();
}

void FrameRenderer::DrawImage(const Engine::Image& image, float alpha) {
    const float a = image.color.a * alpha;
    if (a <= 0.0f) {
        return;
    }
    const auto* rect = image.gameObject().GetComponent<Engine::RectTransform>();
    const SDL_FRect whole = ToOutput(_mapping, rect->WorldRect());
    const float fill = image.filled ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 1.0f;
    // An empty fill or a rectangle without area leaves nothing to draw.
    if (whole.w * fill <= 0.0f || whole.h <= 0.0f) {
        return;
    }
    if (!SpriteTextures::HasPixels(image.sprite)) {
        // No pixels: the widget's colour (a sprite without pixels shows as a framed panel).
        SDL_FRect out = whole;
        // The fill is cut from the right: a panel 200 wide at 0.25 is drawn 50 wide. The label
        // below is still centred in the whole rectangle.
        out.w *= fill;
        const bool named = image.sprite != nullptr;
        SDL_SetRenderDrawColor(_renderer, Byte(image.color.r), Byte(image.color.g),
                               Byte(image.color.b), Byte(named ? a * 0.35f : a));
        SDL_RenderFillRectF(_renderer, &out);
        if (named) {
            SDL_SetRenderDrawColor(_renderer, 200, 200, 200, Byte(a));
            SDL_RenderDrawRectF(_renderer, &out);
            DrawLabel(image.sprite->name, rect->WorldRect(), a);
        }
        return;
    }
    const SpriteTextures::Texture t = _sprites->Get(image.sprite);
    // The filled part of the sprite (from its left) that the texture holds.
    const int filledRight = static_cast<int>(std::lround(image.sprite->width * fill));
    // The texture may hold only part of the sprite, starting at t.x. For a sprite 400 wide at fill
    // 0.5, with t.x 50 and width 300, the right edge is min(350, 200) = 200, and 150 columns are
    // copied.
    const int right = std::min(t.x + t.width, filledRight);
    // The second test covers a fill that ends before the texture's first column.
    if (t.texture == nullptr || right <= t.x) {
        return;
    }
    // SDL keeps colour, alpha and blend mode with the texture, so they are set before each copy;
    // otherwise a texture used twice would carry over the previous tint.
    SDL_SetTextureColorMod(t.texture, Byte(image.color.r), Byte(image.color.g),
                           Byte(image.color.b));
    SDL_SetTextureAlphaMod(t.texture, Byte(a));
    // An opaque picture shown whole replaces what lies below: no blending needed.
    SDL_SetTextureBlendMode(t.texture,
                            a >= 1.0f && t.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect source{0, 0, right - t.x, t.height};
    // The scale comes from the full sprite size, not the texture's: a sprite 400 wide drawn 800
    // wide gives 2, so a texture starting at column 50 lands 100 from the left edge.
    const float sx = whole.w / static_cast<float>(image.sprite->width);
    const float sy = whole.h / static_cast<float>(image.sprite->height);
    const SDL_FRect out{whole.x + static_cast<float>(t.x) * sx,
                        whole.y + static_cast<float>(t.y) * sy, static_cast<float>(source.w) * sx,
                        static_cast<float>(t.height) * sy};
    SDL_RenderCopyF(_renderer, t.texture, &source, &out);
}

float FrameRenderer::DrawFlowText(const Engine::Text& text, float screenWidth, float top,
                                  float alpha) {
    const float width = screenWidth - 2.0f * kFlowMargin;
    // Measured first because the rectangle is given by its bottom edge, which lies this far below
    // `top`.
    const float height = TextHeight(text, width);
    DrawText(text, Engine::Rect{kFlowMargin, top - height, width, height}, width, alpha);
    return top - height - text.fontSize() * 0.4f;
}

float FrameRenderer::TextHeight(const Engine::Text& text, float width) {
    // Counts all characters, shown or not, so the texts below do not move while this one is being
    // revealed. A text without characters has height 0.
    const std::vector<Placement> places = PlaceCharacters(text, width);
    float bottom = 0.0f;
    for (const Placement& p : places) {
        bottom = std::max(bottom, p.top + text.fontSize() * kLineHeightPerFontSize);
    }
    return bottom;
}

void FrameRenderer::DrawLabel(const std::string& label, const Engine::Rect& rect, float alpha) {
    if (!_glyphs->Ready()) {
        return;
    }
    const int pixels = static_cast<int>(std::lround(kSpriteNameSize * _mapping.scale));
    const float advance = kSpriteNameSize * kAdvancePerSize;
    const float width = advance * static_cast<float>(label.size());
    // A name of 10 characters is 140 wide and starts 130 into a rectangle of 400. One that is too
    // wide starts at the left edge, and the loop skips the characters that would pass the right
    // edge.
    const float left = rect.x + std::max(0.0f, (rect.width - width) / 2.0f);
    const float top = rect.y + (rect.height + kSpriteNameSize) / 2.0f;
    for (size_t i = 0; i < label.size(); ++i) {
        const GlyphCache::Glyph glyph = _glyphs->Get(std::string(1, label[i]), pixels, false);
        if (glyph.texture == nullptr || left + advance * (i + 1) > rect.x + rect.width) {
            continue;
        }
        const Engine::Vector2 out =
            _mapping.ToOutput(Engine::Vector2{left + advance * static_cast<float>(i), top});
        // Glyphs are made at the size they are drawn: copied pixel for pixel.
        const SDL_Rect target{static_cast<int>(std::lround(out.x)),
                              static_cast<int>(std::lround(out.y)), glyph.width, glyph.height};
        SDL_SetTextureColorMod(glyph.texture, 230, 230, 230);
        SDL_SetTextureAlphaMod(glyph.texture, Byte(alpha));
        SDL_RenderCopy(_renderer, glyph.texture, nullptr, &target);
    }
}

void FrameRenderer::DrawText(const Engine::Text& text, const Engine::Rect& rect, float width,
                             float alpha) {
    const int shown = text.visibleCharacterCount();
    // The width test also protects the division below.
    if (shown <= 0 || text.color().a * alpha <= 0.0f || !_glyphs->Ready() || width <= 0.0f) {
        return;
    }
    // The text's own units per engine pixel: the rectangle's scale.
    const float unit = rect.width / width;
    const std::vector<Placement> places = PlaceCharacters(text, width);
    const auto& chars = text.characters();

    float right = 0.0f;
    float bottom = 0.0f;
    // Only the shown characters are measured, so a centred text is centred on what has been
    // revealed so far.
    for (int i = 0; i < shown; ++i) {
        right = std::max(right, places[i].x + chars[i].size * kAdvancePerSize);
        bottom = std::max(bottom, places[i].top + text.fontSize() * kLineHeightPerFontSize);
    }
    // Centred texts, and labels of buttons, sit in the middle of their rectangle.
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    if (text.alignment == Engine::Text::Alignment::MiddleCenter ||
        InsideButton(text.gameObject())) {
        // Both shifts are in the text's own units, hence the division by `unit`: a height of 200
        // at unit 2 is 100, and a block 48 high moves down by 26. A block too big for its
        // rectangle stays at the top left instead of starting outside.
        shiftX = std::max(0.0f, (width - right) / 2.0f);
        shiftY = std::max(0.0f, (rect.height / unit - bottom) / 2.0f);
    }
    const Engine::Color tint = TintOf(Engine::WidgetRole::Of(text.gameObject()));
    const float left = rect.x;
    const float top = rect.y + rect.height;
    for (int i = 0; i < shown; ++i) {
        const auto& c = chars[static_cast<size_t>(i)];
        if (!c.isVisible) {
            continue;
        }
        const Engine::Color colour = Tinted(c.colors[0], tint);
        const float a = colour.a * alpha;
        if (a <= 0.0f) {
            continue;
        }
        // Asks for the glyph at its final size, so size 40 at unit 0.5 and mapping scale 1.5 needs
        // 30 pixels.
        const int pixels = static_cast<int>(std::lround(c.size * unit * _mapping.scale));
        const GlyphCache::Glyph glyph = _glyphs->Get(c.character, pixels, c.bold);
        if (glyph.texture == nullptr) {
            continue;
        }
        // Effects move the vertices away from the layout: keep their offset.
        const float dx = c.vertices[0].x - c.layoutVertices[0].x;
        // Places count downwards and vertices upwards, so dy is subtracted from the distance to
        // the top: a dy of 5 raises the character by 5 units.
        const float dy = c.vertices[1].y - c.layoutVertices[1].y;
        const Engine::Vector2 at{left + (places[i].x + shiftX + dx) * unit,
                                 top - (places[i].top + shiftY - dy) * unit};
        const Engine::Vector2 out = _mapping.ToOutput(at);
        // Glyphs are made at the size they are drawn: copied pixel for pixel.
        const SDL_Rect target{static_cast<int>(std::lround(out.x)),
                              static_cast<int>(std::lround(out.y)), glyph.width, glyph.height};
        // Set for each character, since the same glyph texture can serve characters of different
        // colours.
        SDL_SetTextureColorMod(glyph.texture, Byte(colour.r), Byte(colour.g), Byte(colour.b));
        SDL_SetTextureAlphaMod(glyph.texture, Byte(a));
        SDL_RenderCopy(_renderer, glyph.texture, nullptr, &target);
    }
}

}  // namespace Gui
