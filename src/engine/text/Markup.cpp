#include "engine/text/Markup.h"

#include <charconv>

namespace engine {

namespace {

// Tags longer than this are text: nothing the parser knows is near it.
constexpr size_t LongestTag = 24;

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<Color32> ParseColour(std::string_view value) {
    value = Unquote(value);
    Color colour;
    if (!value.starts_with('#') || !Color::TryParseHex(value, colour)) return std::nullopt;
    return Color32(colour);
}

std::optional<float> ParseSize(std::string_view value) {
    value = Unquote(value);
    float size = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
    if (error != std::errc() || end != value.data() + value.size() || !(size > 0)) return std::nullopt;
    return size;
}

/// The open tags while parsing: what the text at the cursor looks like.
class StyleStack {
public:
    /// Ends one level of an open style; false when none is open.
    static bool Close(int& depth) {
        if (depth <= 0) return false;
        --depth;
        return true;
    }

    /// Applies a tag's body (between the brackets); false when it is no tag this parser knows.
    bool Apply(std::string_view tag) {
        if (tag == "b") return ++bold, true;
        if (tag == "i") return ++italic, true;
        if (tag == "/b") return Close(bold);
        if (tag == "/i") return Close(italic);
        if (tag == "/color") return PopIfAny(colours);
        if (tag == "/size") return PopIfAny(sizes);
        if (tag.starts_with("color=")) return PushIfValid(colours, ParseColour(tag.substr(6)));
        if (tag.starts_with("size=")) return PushIfValid(sizes, ParseSize(tag.substr(5)));
        return false;
    }

    TextRun Current(uint32_t start) const {
        TextRun run;
        run.Start = start;
        run.End = start;
        if (!colours.empty()) run.Colour = colours.back();
        if (!sizes.empty()) run.Size = sizes.back();
        run.Bold = bold > 0;
        run.Italic = italic > 0;
        return run;
    }

private:
    template <class T>
    static bool PopIfAny(std::vector<T>& stack) {
        if (stack.empty()) return false;
        stack.pop_back();
        return true;
    }
    template <class T>
    static bool PushIfValid(std::vector<T>& stack, std::optional<T> value) {
        if (!value) return false;
        stack.push_back(*value);
        return true;
    }

    std::vector<Color32> colours;
    std::vector<float> sizes;
    int bold = 0;
    int italic = 0;
};

/// Ends the last run here and starts one in the new style. A run that got no text is dropped, and the
/// previous one continues when the style is back to its own.
void StartRun(StyledText& styled, TextRun run) {
    const uint32_t here = static_cast<uint32_t>(styled.Text.size());
    if (!styled.Runs.empty()) {
        styled.Runs.back().End = here;
        if (styled.Runs.back().Start == here) styled.Runs.pop_back();
    }
    if (!styled.Runs.empty() && styled.Runs.back().SameStyle(run)) return;
    run.Start = here;
    styled.Runs.push_back(run);
}

} // namespace

bool TextRun::SameStyle(const TextRun& other) const {
    return Colour == other.Colour && Size == other.Size && SizeFactor == other.SizeFactor && Bold == other.Bold &&
           Italic == other.Italic;
}

StyledText StyledText::Plain(std::string_view text) {
    StyledText styled;
    styled.Text = text;
    TextRun run;
    run.End = static_cast<uint32_t>(text.size());
    styled.Runs.push_back(run);
    return styled;
}

StyledText StyledText::Parse(std::string_view markup) {
    StyledText styled;
    styled.Text.reserve(markup.size());
    StyleStack stack;
    StartRun(styled, stack.Current(0));
    size_t cursor = 0;
    while (cursor < markup.size()) {
        if (markup[cursor] == '<') {
            const size_t close = markup.find_first_of("<>", cursor + 1);
            const bool bracketed = close != std::string_view::npos && markup[close] == '>';
            if (bracketed && close - cursor <= LongestTag &&
                stack.Apply(markup.substr(cursor + 1, close - cursor - 1))) {
                StartRun(styled, stack.Current(static_cast<uint32_t>(styled.Text.size())));
                cursor = close + 1;
                continue;
            }
        }
        styled.Text += markup[cursor];
        ++cursor;
    }
    const auto end = static_cast<uint32_t>(styled.Text.size());
    if (styled.Runs.size() > 1 && styled.Runs.back().Start == end) styled.Runs.pop_back();
    styled.Runs.back().End = end;
    return styled;
}

} // namespace engine
