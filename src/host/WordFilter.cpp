/*
 * Masks listed words and web addresses in a text with stars. ReplaceAll decodes the UTF-8 into
 * code points, lets a Matcher collect the ranges to hide for each entry of the chosen source,
 * fills them with stars and encodes the result. Working on code points makes one star stand for
 * one code point, however many bytes it took. The lists arrive through Load, which installs them
 * from a task on the main-thread queue.
 */
#include "host/WordFilter.h"

#include "host/MainThreadQueue.h"

#include <utf8proc.h>

#include <algorithm>
#include <optional>

namespace host {

namespace {

using CodePoints = std::u32string;

CodePoints Decode(std::string_view utf8) {
    CodePoints out;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t left = utf8proc_ssize_t(utf8.size());
    while (left > 0) {
        utf8proc_int32_t codePoint = 0;
        utf8proc_ssize_t taken = utf8proc_iterate(bytes, left, &codePoint);
        // A byte that starts no valid sequence becomes one U+FFFD and decoding resumes at the next
        // byte, so the loop always advances.
        if (taken <= 0) {
            codePoint = 0xFFFD;
            taken = 1;
        }
        out.push_back(char32_t(codePoint));
        bytes += taken;
        left -= taken;
    }
    return out;
}

std::string Encode(const CodePoints& text) {
    std::string out;
    for (char32_t codePoint : text) {
        utf8proc_uint8_t buffer[4];
        const utf8proc_ssize_t length = utf8proc_encode_char(utf8proc_int32_t(codePoint), buffer);
        out.append(reinterpret_cast<const char*>(buffer), size_t(length));
    }
    return out;
}

// Maps one code point to exactly one, so positions in folded text are also positions in the
// original.
char32_t Fold(char32_t codePoint) {
    return char32_t(utf8proc_tolower(utf8proc_int32_t(codePoint)));
}

CodePoints Folded(std::string_view utf8) {
    CodePoints out = Decode(utf8);
    std::transform(out.begin(), out.end(), out.begin(), Fold);
    return out;
}

/// Letters, digits and combining marks make up words; everything else separates them.
bool IsWordChar(char32_t codePoint) {
    switch (utf8proc_category(utf8proc_int32_t(codePoint))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
        return true;
    default:
        return false;
    }
}

// Dots and hyphens count here, so a name such as my-site.abc.com is taken back to its first
// letter.
bool IsHostChar(char32_t codePoint) {
    return IsWordChar(codePoint) || codePoint == U'-' || codePoint == U'.';
}

/// A match of one listed word, as a half-open range of code points.
struct Span {
    size_t Begin = 0;
    size_t End = 0;
};

// Letters are compared in the folded copy, word boundaries in the original. The original is held
// by reference and must stay unchanged until the last search is done.
class Matcher {
public:
    Matcher(const CodePoints& text, bool simple) : text(text), folded(text), simple(simple) {
        std::transform(folded.begin(), folded.end(), folded.begin(), Fold);
    }

    /// The word spelt out in one piece, or with separators between its letters when `spaced`.
    std::vector<Span> Find(const CodePoints& word, bool spaced) const {
        std::vector<Span> found;
        for (size_t start = 0; start < folded.size(); ++start) {
            // Needs a word that is not empty; ReplaceAll skips empty entries.
            if (folded[start] != word.front()) continue;
            // Outside simple mode a match may not start inside a longer word: "bad" is not found
            // in "forbad".
            if (!simple && start > 0 && IsWordChar(text[start - 1])) continue;
            const std::optional<size_t> end = MatchFrom(start, word, spaced);
            if (end) found.push_back({start, *end});
        }
        return found;
    }

    /// Web addresses ending in `topLevel`: the whole dotted name before it is masked.
    std::vector<Span> FindDomains(const CodePoints& topLevel) const {
        std::vector<Span> found;
        // Starts at 1, as a name must precede the dot. In "go to abc.com now" with "com", the dot
        // is at 9, the end is 13 and begin walks back to 6, giving seven stars.
        for (size_t dot = 1; dot + topLevel.size() < folded.size() + 1; ++dot) {
            if (folded[dot] != U'.' || !IsWordChar(text[dot - 1])) continue;
            const size_t end = dot + 1 + topLevel.size();
            if (end > folded.size() || !std::equal(topLevel.begin(), topLevel.end(), folded.begin() + long(dot) + 1))
                continue;
            // Rejects a longer ending, such as "abc.community" for "com".
            if (end < text.size() && IsWordChar(text[end])) continue;
            size_t begin = dot;
            while (begin > 0 && IsHostChar(text[begin - 1]))
                --begin;
            found.push_back({begin, end});
        }
        return found;
    }

private:
    // Returns the position after the last letter, or nothing. With spaced set, "b.a.d" matches
    // "bad" and gives 5, while "bad" itself gives nothing.
    std::optional<size_t> MatchFrom(size_t start, const CodePoints& word, bool spaced) const {
        size_t at = start;
        bool separated = false;
        for (size_t letter = 0; letter < word.size(); ++letter) {
            if (letter > 0 && spaced) {
                const size_t before = at;
                // Stops at a separator that is itself the next character of the word, so a listed
                // "a-b" can still match its own hyphen.
                while (at < folded.size() && !IsWordChar(text[at]) && folded[at] != word[letter])
                    ++at;
                separated = separated || at != before;
            }
            if (at >= folded.size() || folded[at] != word[letter]) return std::nullopt;
            ++at;
        }
        // The plain spelling is the other check's.
        if (spaced && !separated) return std::nullopt;
        // The end obeys the same boundary rule: "b a dog" does not match "bad" outside simple
        // mode.
        if (!simple && at < text.size() && IsWordChar(text[at])) return std::nullopt;
        return at;
    }

    const CodePoints& text;
    CodePoints folded;
    bool simple;
};

} // namespace

std::string LocalWordFilter::ReplaceAll(std::string_view text, unsigned checks, std::string_view sourceName) const {
    const auto source =
        std::find_if(sources.begin(), sources.end(), [&](const Source& each) { return each.Name == sourceName; });
    // An unknown source leaves the text as it is, and so does any source before the lists are in.
    if (source == sources.end()) return std::string(text);
    CodePoints masked = Decode(text);
    const Matcher matcher(masked, simpleCheck);
    std::vector<Span> spans;
    auto collect = [&spans](std::vector<Span> found) { spans.insert(spans.end(), found.begin(), found.end()); };
    for (const std::string& entry : source->Words) {
        const CodePoints word = Folded(entry);
        if (word.empty()) continue;
        if (source->TopLevelDomains) {
            if (checks & Domains) collect(matcher.FindDomains(word));
            continue;
        }
        if (checks & BadWords) collect(matcher.Find(word, false));
        // A single letter has no gap to hold a separator.
        if ((checks & Punctuation) && word.size() > 1) collect(matcher.Find(word, true));
    }
    // Masking waits until the searches are over, because stars written earlier would change the
    // text the matcher reads. Overlapping ranges are simply filled twice.
    for (const Span& span : spans)
        std::fill(masked.begin() + long(span.Begin), masked.begin() + long(span.End), U'*');
    return Encode(masked);
}

void LocalWordFilter::Load(std::vector<Source> lists) {
    requested = true;
    // The task uses this filter when it runs, so the filter must outlive it. It is mutable so that
    // the captured lists can be moved out rather than copied.
    queue.Post([this, lists = std::move(lists)]() mutable {
        sources = std::move(lists);
        ready = true;
    });
}

} // namespace host
