#include "app/replay/Overview.h"

#include "platform/text/AsciiText.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace orvalin {

namespace {

struct TToken {
    std::string_view Text;
    bool Brace = false;
};

// Bare words, quoted strings, braces; // comments and every byte up to the
// blank (tabs, CR, other control bytes) separate them.
std::vector<TToken> Tokens(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") // a UTF-8 mark written by some editors
        text.remove_prefix(3);
    std::vector<TToken> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= ' ') {
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '{' || c == '}') {
            tokens.push_back({text.substr(i, 1), true});
            ++i;
        } else if (c == '"') {
            const size_t start = ++i;
            while (i < text.size() && text[i] != '"' && text[i] != '\n')
                ++i;
            tokens.push_back({text.substr(start, i - start), false});
            if (i < text.size() && text[i] == '"')
                ++i;
        } else {
            const size_t start = i;
            while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ' && text[i] != '{' &&
                   text[i] != '}' && text[i] != '"')
                ++i;
            tokens.push_back({text.substr(start, i - start), false});
        }
    }
    return tokens;
}

std::optional<float> Number(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1); // from_chars takes a minus only
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Up to `count` numbers from the tokens after `key`, each token holding one
// or, quoted, several ("-290 1000 0"); `key` moves to the last token used.
std::vector<float> Numbers(const std::vector<TToken>& tokens, size_t& key, size_t count) {
    std::vector<float> numbers;
    size_t used = key;
    for (size_t i = key + 1; i < tokens.size() && numbers.size() < count && !tokens[i].Brace; ++i) {
        std::vector<float> inToken;
        const std::string_view text = tokens[i].Text;
        size_t start = 0;
        while (start < text.size()) {
            if (static_cast<unsigned char>(text[start]) <= ' ') {
                ++start;
                continue;
            }
            size_t end = start;
            while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ')
                ++end;
            const auto number = Number(text.substr(start, end - start));
            if (!number)
                break;
            inToken.push_back(*number);
            start = end;
        }
        if (inToken.empty() || start < text.size())
            break; // a word that is no number ends the values
        for (size_t n = 0; n < inToken.size() && numbers.size() < count; ++n)
            numbers.push_back(inToken[n]);
        used = i;
    }
    key = used;
    return numbers;
}

} // namespace

std::optional<TOverview> ParseOverview(std::string_view text) {
    const auto tokens = Tokens(text);
    TOverview overview;
    bool hasZoom = false, hasOrigin = false;
    // Which block a key is in: the first layer gives the image, a later one
    // draws another floor, which a 2D replay does not show.
    enum class TBlock { None, Global, FirstLayer, OtherLayer } block = TBlock::None;
    int layers = 0, depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const auto& token = tokens[i];
        if (token.Brace) {
            depth += token.Text == "{" ? 1 : -1;
            if (depth <= 0) {
                depth = 0;
                block = TBlock::None;
            }
            continue;
        }
        const auto key = [&](const char* name) { return AsciiEqualsIgnoreCase(token.Text, name); };
        if (depth == 0 && key("global")) {
            block = TBlock::Global;
        } else if (depth == 0 && key("layer")) {
            block = ++layers == 1 ? TBlock::FirstLayer : TBlock::OtherLayer;
        } else if (key("ZOOM")) {
            if (const auto zoom = Numbers(tokens, i, 1); !zoom.empty()) {
                overview.Zoom = zoom[0];
                hasZoom = true;
            }
        } else if (key("ORIGIN")) {
            if (const auto origin = Numbers(tokens, i, 3); origin.size() >= 2) {
                overview.OriginX = origin[0];
                overview.OriginY = origin[1];
                overview.OriginZ = origin.size() > 2 ? origin[2] : 0;
                hasOrigin = true;
            }
        } else if (key("ROTATED")) {
            if (const auto rotated = Numbers(tokens, i, 1); !rotated.empty())
                overview.Rotated = rotated[0] != 0;
        } else if (block == TBlock::OtherLayer) {
            continue;
        } else if (key("IMAGE")) {
            if (i + 1 < tokens.size() && !tokens[i + 1].Brace)
                overview.Image = std::string(tokens[++i].Text);
        } else if (key("HEIGHT")) {
            if (const auto height = Numbers(tokens, i, 1); !height.empty())
                overview.Height = height[0];
        }
    }
    if (!hasZoom || !hasOrigin || !(overview.Zoom > 0))
        return std::nullopt;
    return overview;
}

// The overview image shows 8192/Zoom world units across its 1024 pixels and
// 6144/Zoom down its 768 (8/Zoom units a pixel), centred on ORIGIN. Unrotated,
// the image's x runs along world -y and its y along world -x;
// rotated, its x runs along world +x and its y along world -y.
TMapPixel OverviewPixel(const TOverview& overview, double worldX, double worldY) {
    const double zoom = overview.Zoom, ox = overview.OriginX, oy = overview.OriginY;
    if (overview.Rotated)
        return {(worldX - ox) * zoom / 8 + 512, (oy + 3072 / zoom - worldY) * zoom / 8};
    return {(oy + 4096 / zoom - worldY) * zoom / 8, (ox + 3072 / zoom - worldX) * zoom / 8};
}

TMapPixel OverviewPixelOnImage(const TOverview& overview, double worldX, double worldY,
                               int imageWidth, int imageHeight) {
    const auto pixel = OverviewPixel(overview, worldX, worldY);
    return {pixel.X * imageWidth / kOverviewImageWidth,
            pixel.Y * imageHeight / kOverviewImageHeight};
}

} // namespace orvalin
