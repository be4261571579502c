/*
 * Decodes UTF-8 into code points, filters and maps them one at a time, and encodes the result
 * again. The order stays as it was and letters are not swapped for presentation forms. The letter
 * test shares the decoding but looks at the text without applying any options.
 */
#include "engine/text/ArabicShaping.h"

#include "engine/base/Text.h"

#include "engine/text/Utf8.h"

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
    // Code points are dropped or replaced one for one, never added, so this capacity is enough.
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
                // Leaves index on the closing character, and the loop's own step moves past it: in
                // "<b>1" end is 2 and the next character read is the "1" at 3.
                index = end;
                continue;
            }
        }
        // The digits of both sets run in order, so an offset is enough: "7" becomes 0x0660 + 7 =
        // 0x0667.
        kept.push_back(options.useHinduNumbers && c >= U'0' && c <= U'9' ? char32_t(0x0660 + (c - U'0')) : c);
    }
    return kept;
}

} // namespace

std::string ArabicShaping::ForLayout(std::string_view text, Options options) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : Prepare(text, options))
        AppendUtf8(out, c);
    return out;
}

bool ArabicShaping::HasArabicLetters(std::string_view text) {
    std::vector<char32_t> decoded;
    Utf8::Decode(text, decoded);
    return std::any_of(decoded.begin(), decoded.end(), IsArabicLetter);
}

} // namespace engine
