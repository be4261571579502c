/*
 * Turns UTF-8 text into positioned glyphs in stages that build on one another. ChooseFaces cuts
 * the text into byte ranges by font variant, ParagraphDirection settles the base direction, and
 * Shape takes both and returns glyphs from left to right. Inside Shape the text is decoded, bidi
 * levels and scripts are found for each code point, and neighbours that agree on level, script and
 * face form one run for HarfBuzz. Levels, scripts and runs are indexed by code point while face
 * ranges and clusters count bytes; the offsets from Utf8::Decode join the two.
 */
#include "engine/text/Shaper.h"

#include "engine/text/Utf8.h"

#include <fribidi.h>
#include <hb.h>
#include <utf8proc.h>

#include <algorithm>
#include <memory>

namespace engine {

namespace {

// True for spaces and the punctuation categories, not for digits, symbols or combining marks: a
// full stop may stay in the font before it, while a plus sign, being a symbol, gets a font chosen
// for it.
bool StaysWithNeighbour(char32_t codepoint) {
    const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(codepoint));
    switch (category) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD:
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
        return true;
    default:
        return false;
    }
}

// Judges the cluster as a whole: a face that has the letter but lacks its accent gives false, so
// the two are not split between fonts.
bool HasAll(const FontVariant& variant, std::span<const char32_t> cluster) {
    return std::all_of(cluster.begin(), cluster.end(), [&](char32_t c) { return variant.Face->Has(c); });
}

// Binary search for the first run whose End lies past the offset, so runs must be sorted and there
// must be at least one. With ends 5 and 9, offset 4 gives the first run, 5 the second, and 9 or
// more falls back to the last.
const TextRun& RunAt(std::span<const TextRun> runs, uint32_t offset) {
    const auto found = std::upper_bound(runs.begin(), runs.end(), offset,
                                        [](uint32_t value, const TextRun& run) { return value < run.End; });
    return found == runs.end() ? runs.back() : *found;
}

// The same search as RunAt, over face ranges: they must be sorted and not empty, and an offset
// past the last End gets the last variant.
const FontVariant* VariantAt(std::span<const FaceRange> faces, uint32_t offset) {
    const auto found = std::upper_bound(faces.begin(), faces.end(), offset,
                                        [](uint32_t value, const FaceRange& range) { return value < range.End; });
    return found == faces.end() ? faces.back().Variant : found->Variant;
}

/// A stretch of a line shaped in one go: one face, one script, one direction.
struct ShapingRun {
    size_t First = 0; ///< Code point index.
    size_t End = 0;
    // Even levels run left to right, odd ones right to left.
    FriBidiLevel Level = 0;
    hb_script_t Script = HB_SCRIPT_COMMON;
    const FontFace* Face = nullptr;
    // Left to right within the run even at an odd level, so reordering moves whole runs and leaves
    // the glyphs inside them alone.
    std::vector<ShapedGlyph> Glyphs;
};

/// Embedding levels by the bidirectional algorithm; all level 0 for text already in display order.
std::vector<FriBidiLevel> BidiLevels(const std::vector<char32_t>& codepoints, TextDirection direction,
                                     bool visualOrder) {
    std::vector<FriBidiLevel> levels(codepoints.size(), 0);
    // With level 0 everywhere, each run is shaped left to right and ReorderRuns has nothing to
    // reverse.
    if (visualOrder || codepoints.empty()) return levels;
    const auto length = static_cast<FriBidiStrIndex>(codepoints.size());
    // FriBidiChar is a 32-bit integer like char32_t, so the decoded array is read in place,
    // without a copy.
    const auto* characters = reinterpret_cast<const FriBidiChar*>(codepoints.data());
    std::vector<FriBidiCharType> types(codepoints.size());
    std::vector<FriBidiBracketType> brackets(codepoints.size());
    fribidi_get_bidi_types(characters, length, types.data());
    // Needs the bidi types filled in just above. Bracket types let a matching pair take one
    // direction together.
    fribidi_get_bracket_types(characters, length, types.data(), brackets.data());
    // A firm base rather than one detected here: a wrapped line must follow its paragraph's
    // direction even if its own first letter runs the other way.
    FriBidiParType base = direction == TextDirection::RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // FriBidi returns the highest level plus one, or 0 on failure. On failure the whole text takes
    // the base level, so it is still shaped, in a single direction.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) == 0) {
        std::fill(levels.begin(), levels.end(), direction == TextDirection::RightToLeft ? 1 : 0);
    }
    return levels;
}

/// Scripts per code point, with common characters (spaces, digits, punctuation, emoji) and combining marks
/// taking the script of the text around them.
std::vector<hb_script_t> Scripts(const std::vector<char32_t>& codepoints) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(codepoints.size(), HB_SCRIPT_COMMON);
    // Means that no real script has been seen yet. It differs from HB_SCRIPT_COMMON so that the
    // second pass can tell which entries at the start are still open.
    hb_script_t last = HB_SCRIPT_INVALID;
    for (size_t index = 0; index < codepoints.size(); ++index) {
        const hb_script_t script = hb_unicode_script(unicode, codepoints[index]);
        const bool neutral = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
        if (!neutral) last = script;
        // A neutral character takes the script before it: in Latin text followed by a space,
        // digits and then Arabic, the space and digits count as Latin and do not start a run of
        // their own.
        scripts[index] = neutral ? last : script;
    }
    // Characters ahead of the first real script take that script: for "(abc" the bracket becomes
    // Latin. Text with no real script at all, such as "123", ends up as common.
    const auto firstReal =
        std::find_if(scripts.begin(), scripts.end(), [](hb_script_t s) { return s != HB_SCRIPT_INVALID; });
    const hb_script_t leading = firstReal != scripts.end() ? *firstReal : HB_SCRIPT_COMMON;
    for (hb_script_t& script : scripts) {
        // Only a stretch at the start can still be open, because `last` stays valid once it is
        // set.
        if (script != HB_SCRIPT_INVALID) break;
        script = leading;
    }
    return scripts;
}

/// Rule L2 of the bidirectional algorithm on whole runs: from the highest level down to the lowest odd one,
/// reverse every stretch of runs at that level or above.
void ReorderRuns(std::vector<ShapingRun>& runs) {
    int highest = 0;
    // Starts above the highest level a run can have, so text without an odd level skips the loop
    // below.
    int lowestOdd = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 2;
    for (const ShapingRun& run : runs) {
        highest = std::max<int>(highest, run.Level);
        if (run.Level % 2 == 1) lowestOdd = std::min<int>(lowestOdd, run.Level);
    }
    // Runs A B C D at levels 0 1 2 1: level 2 reverses C alone, then level 1 reverses B C D, which
    // gives A D C B.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (auto start = runs.begin(); start != runs.end();) {
            if (start->Level < level) {
                ++start;
                continue;
            }
            // The run at `start` is itself at this level or above, so `end` lies past it and the
            // loop moves on.
            auto end = std::find_if(start, runs.end(), [&](const ShapingRun& run) { return run.Level < level; });
            std::reverse(start, end);
            start = end;
        }
    }
}

} // namespace

std::vector<uint32_t> Shaper::GraphemeStarts(std::string_view text) {
    std::vector<char32_t> codepoints;
    std::vector<uint32_t> offsets;
    Utf8::Decode(text, codepoints, &offsets);
    std::vector<uint32_t> starts;
    // utf8proc carries what it saw earlier from pair to pair, as it must to join flag letters two
    // by two, so one state has to last for the whole text.
    utf8proc_int32_t state = 0;
    for (size_t index = 0; index < codepoints.size(); ++index) {
        // The first code point starts a cluster without a test, which also keeps index - 1 in
        // range. Empty text gives no starts.
        const bool breaks =
            index == 0 || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(codepoints[index - 1]),
                                                           static_cast<utf8proc_int32_t>(codepoints[index]), &state);
        if (breaks) starts.push_back(offsets[index]);
    }
    return starts;
}

std::vector<FaceRange> Shaper::ChooseFaces(const FontLibrary& library, std::string_view text,
                                           std::span<const TextRun> runs, const Font& font, FontStyle base) {
    std::vector<FaceRange> faces;
    // Even an empty text yields a range, of zero length, with the base variant in it.
    if (text.empty()) {
        faces.push_back({0, 0, &font.Variant(base)});
        return faces;
    }
    const std::vector<const Font*> chain = library.Chain(font);
    const std::vector<uint32_t> starts = GraphemeStarts(text);
    std::vector<char32_t> cluster;
    const FontVariant* previous = nullptr;
    // Read only once `previous` is set, which happens together with it.
    FontStyle previousStyle;
    for (size_t index = 0; index < starts.size(); ++index) {
        const uint32_t start = starts[index];
        const uint32_t end = index + 1 < starts.size() ? starts[index + 1] : static_cast<uint32_t>(text.size());
        cluster.clear();
        Utf8::Decode(text.substr(start, end - start), cluster);
        // The cluster's first byte decides its style, so a cluster that straddles two runs is not
        // split.
        const TextRun& run = RunAt(runs, start);
        const FontStyle style = base | FontStyle{run.Bold, run.Italic};

        const FontVariant* variant = nullptr;
        // Neutral only if all its characters are: a space carrying a combining mark gets a font
        // chosen for it.
        const bool neutral = std::all_of(cluster.begin(), cluster.end(), StaysWithNeighbour);
        // Not into a colour font, though: its spaces are as wide as its pictures.
        const bool canStay = previous && !previous->Face->IsColour() && style == previousStyle;
        if (neutral && canStay && HasAll(*previous, cluster)) variant = previous;
        if (!variant) variant = &library.Choose(chain, style, cluster);
        previous = variant;
        previousStyle = style;

        // Clusters come in order and touch, so the ranges do too, without gaps. The binary search
        // in VariantAt depends on that.
        if (!faces.empty() && faces.back().Variant == variant) {
            faces.back().End = end;
        } else {
            faces.push_back({start, end, variant});
        }
    }
    return faces;
}

TextDirection Shaper::ParagraphDirection(std::string_view text) {
    std::vector<char32_t> codepoints;
    Utf8::Decode(text, codepoints);
    if (codepoints.empty()) return TextDirection::LeftToRight;
    std::vector<FriBidiCharType> types(codepoints.size());
    fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(codepoints.data()),
                           static_cast<FriBidiStrIndex>(codepoints.size()), types.data());
    const FriBidiParType direction =
        fribidi_get_par_direction(types.data(), static_cast<FriBidiStrIndex>(types.size()));
    // Text without a strong character, such as digits alone, gets a neutral result from FriBidi
    // and so counts as left to right.
    return direction == FRIBIDI_PAR_RTL ? TextDirection::RightToLeft : TextDirection::LeftToRight;
}

std::vector<ShapedGlyph> Shaper::Shape(std::string_view text, std::span<const FaceRange> faces, TextDirection direction,
                                       bool visualOrder) {
    std::vector<ShapedGlyph> glyphs;
    if (text.empty() || faces.empty()) return glyphs;

    std::vector<char32_t> codepoints;
    std::vector<uint32_t> offsets;
    Utf8::Decode(text, codepoints, &offsets);
    // Gives the last run an end to read: "aé" has offsets 0 and 1, then 3, so a run over both is
    // offsets[2] - offsets[0] = 3 bytes long.
    offsets.push_back(static_cast<uint32_t>(text.size()));
    const std::vector<FriBidiLevel> levels = BidiLevels(codepoints, direction, visualOrder);
    const std::vector<hb_script_t> scripts = Scripts(codepoints);

    std::vector<ShapingRun> runs;
    for (size_t index = 0; index < codepoints.size(); ++index) {
        // Compares faces, not variants: two variants that share a face are shaped together, and
        // each glyph finds its own variant afterwards.
        const FontFace* face = VariantAt(faces, offsets[index])->Face;
        const bool continues = !runs.empty() && runs.back().Level == levels[index] &&
                               runs.back().Script == scripts[index] && runs.back().Face == face;
        if (continues) {
            runs.back().End = index + 1;
        } else {
            runs.push_back(ShapingRun{index, index + 1, levels[index], scripts[index], face, {}});
        }
    }

    hb_buffer_t* buffer = hb_buffer_create();
    for (ShapingRun& run : runs) {
        // One buffer serves all runs. Clearing it also resets direction, script and language,
        // which is why they are set again for each run.
        hb_buffer_clear_contents(buffer);
        // The whole line goes in as context, so that letters join across a change of colour or size.
        hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), offsets[run.First],
                           static_cast<int>(offsets[run.End] - offsets[run.First]));
        // For a right-to-left run HarfBuzz returns the glyphs already in left-to-right order.
        hb_buffer_set_direction(buffer, run.Level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, run.Script);
        hb_buffer_set_language(buffer, hb_language_get_default());
        // Joiners, selectors and direction marks draw nothing; leave them out rather than as empty glyphs.
        hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
        hb_shape(run.Face->ShapingFont(), buffer, nullptr, 0);

        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        // Positions come in font units: an advance of 1024 in a face of 2048 units per em becomes
        // 0.5 ems.
        const float toEms = 1.0f / run.Face->UnitsPerEm();
        run.Glyphs.reserve(count);
        for (unsigned index = 0; index < count; ++index) {
            ShapedGlyph glyph;
            glyph.Glyph = infos[index].codepoint;
            // HarfBuzz was given the whole text with an offset into it, so clusters are byte
            // offsets in `text`, not in the run, and can go straight to VariantAt.
            glyph.Cluster = infos[index].cluster;
            glyph.Variant = VariantAt(faces, glyph.Cluster);
            // Synthetic weight widens the glyph, so the pen moves on by that much more.
            glyph.Advance = positions[index].x_advance * toEms + glyph.Variant->EmboldenEm;
            glyph.OffsetX = positions[index].x_offset * toEms;
            glyph.OffsetY = positions[index].y_offset * toEms;
            run.Glyphs.push_back(glyph);
        }
    }
    hb_buffer_destroy(buffer);

    // Comes after shaping, which needs the text in reading order. Joined in the new order, the
    // runs give glyphs that a pen can walk from left to right.
    ReorderRuns(runs);
    for (const ShapingRun& run : runs)
        glyphs.insert(glyphs.end(), run.Glyphs.begin(), run.Glyphs.end());
    return glyphs;
}

} // namespace engine
