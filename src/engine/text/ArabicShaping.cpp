#include "engine/text/ArabicShaping.h"

#include "engine/base/Text.h"

#include "engine/text/Utf8.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

bool IsArabicLetter(char32_t c) {
    const bool base =
        (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || c == 0x06D5 || (c >= 0x06EE && c <= 0x06FF);
    const bool supplement = c >= 0x0750 && c <= 0x077F;
    const bool presentation = (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
    return base || supplement || presentation;
}

bool IsDiacritic(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED);
}

std::vector<char32_t> Prepare(std::string_view line, ArabicShaping::Options options) {
    std::vector<char32_t> decoded;
    Utf8::Decode(line, decoded);
    std::vector<char32_t> kept;
    kept.reserve(decoded.size());
    for (size_t index = 0; index < decoded.size(); ++index) {
        const char32_t c = decoded[index];
        if (!options.showTashkeel && IsDiacritic(c)) continue;
        if (options.useHinduNumbers && (c == U'<' || c == U'{')) {
            // A tag or a placeholder goes through as it is, digits and all; a lone "<" is a letter like any other.
            const auto close = std::find(decoded.begin() + index, decoded.end(), c == U'<' ? U'>' : U'}');
            if (close != decoded.end()) {
                const size_t end = size_t(close - decoded.begin());
                kept.insert(kept.end(), decoded.begin() + index, close + 1);
                index = end;
                continue;
            }
        }
        kept.push_back(options.useHinduNumbers && c >= U'0' && c <= U'9' ? char32_t(0x0660 + (c - U'0')) : c);
    }
    return kept;
}

/// One line joined into presentation forms and put in display order, right to left as its base direction.
std::vector<char32_t> ShapeLine(std::vector<char32_t> characters) {
    const FriBidiStrIndex length = FriBidiStrIndex(characters.size());
    if (length == 0) return characters;
    auto* text = reinterpret_cast<FriBidiChar*>(characters.data());
    std::vector<FriBidiCharType> types(length);
    std::vector<FriBidiBracketType> brackets(length);
    std::vector<FriBidiLevel> levels(length);
    std::vector<FriBidiArabicProp> joining(length);
    fribidi_get_bidi_types(text, length, types.data());
    fribidi_get_bracket_types(text, length, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) == 0)
        return characters;
    fribidi_get_joining_types(text, length, joining.data());
    fribidi_join_arabic(types.data(), length, levels.data(), joining.data());
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    fribidi_shape(flags, levels.data(), length, joining.data(), text);
    // The reorder allocates and gives 0 when that fails: the line then stays in logical order, as above.
    if (fribidi_reorder_line(flags, types.data(), length, 0, base, levels.data(), text, nullptr) == 0)
        return characters;
    // Ligatures leave a zero-width filler behind where a letter was taken in.
    std::erase(characters, char32_t(0xFEFF));
    return characters;
}

/// A line as markup wraps it: the tags that open it and close it stay where they are, around the shaped words, so
/// that a coloured heading keeps its colour. A line without Arabic letters (a figure, "354 + <b>16</b>") has no
/// right-to-left text to turn and is left in its order.
std::vector<char32_t> ShapeMarkedLine(std::vector<char32_t> characters) {
    if (std::none_of(characters.begin(), characters.end(), IsArabicLetter)) return characters;
    size_t begin = 0;
    while (begin < characters.size() && characters[begin] == U'<') {
        const auto close = std::find(characters.begin() + begin, characters.end(), U'>');
        if (close == characters.end()) break;
        begin = size_t(close - characters.begin()) + 1;
    }
    size_t end = characters.size();
    while (end > begin && characters[end - 1] == U'>') {
        const auto open = std::find(characters.rbegin() + (characters.size() - end), characters.rend(), U'<');
        if (open == characters.rend() || size_t(characters.rend() - open) - 1 < begin) break;
        end = size_t(characters.rend() - open) - 1;
    }
    std::vector<char32_t> shaped = ShapeLine({characters.begin() + begin, characters.begin() + end});
    shaped.insert(shaped.begin(), characters.begin(), characters.begin() + begin);
    shaped.insert(shaped.end(), characters.begin() + end, characters.end());
    return shaped;
}

} // namespace

std::string ArabicShaping::ForDisplay(std::string_view text, Options options) {
    if (!HasArabicLetters(text)) {
        // Nothing reads right to left: the lines stay in their order, for a box whose lines stack downwards.
        std::string out;
        for (char32_t c : Prepare(text, options))
            AppendUtf8(out, c);
        return out;
    }
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::reverse(lines.begin(), lines.end());
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) out += '\n';
        for (char32_t c : ShapeMarkedLine(Prepare(lines[index], options)))
            AppendUtf8(out, c);
    }
    return out;
}

bool ArabicShaping::HasArabicLetters(std::string_view text) {
    std::vector<char32_t> decoded;
    Utf8::Decode(text, decoded);
    return std::any_of(decoded.begin(), decoded.end(), IsArabicLetter);
}

} // namespace engine
