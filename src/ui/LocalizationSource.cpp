/*
 * Converts between the hand-edited text source and the table in memory. `Read` walks the source's
 * keys in order, holds each against the enumeration and fills in a text for every language;
 * `Write` produces the short form again, leaving out empty texts. `Header` extracts the leading
 * comment block, which can be handed to `Write` so that rewriting the source keeps it. Input
 * errors are thrown as `DataError` with the place they occurred.
 */
#include "ui/LocalizationSource.h"

#include "engine/reflect/Json.h"

#include "engine/reflect/Reflect.h"
#include "engine/reflect/Value.h"

#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

using schema::Localization;

namespace {

[[noreturn]] void Fail(const engine::Value& where, std::string_view message) {
    throw engine::DataError(fmt::format("{}: {}", where.Where(), message));
}

// A key or language left without a value counts as an empty text, while a nested map or list is
// refused.
std::string TextOf(const engine::Value& value) {
    if (value.IsNull()) return "";
    if (value.IsObject() || value.IsArray()) Fail(value, "a text must be plain text");
    return value.AsString();
}

Localization::Key ReadKey(const engine::Value& value) {
    Localization::Key key;
    // All twelve slots exist from the start, so languages the source omits stay empty. A map with
    // only English "Yes" and German "Ja" fills slots 0 and 7; a plain "Yes" fills slot 0 alone.
    key._L.assign(Localization::LanguageCount, "");
    if (!value.IsObject()) {
        key._L[Localization::English] = TextOf(value);
        return key;
    }
    for (const auto& [languageName, text] : value.Members()) {
        Localization::Lang language{};
        // The name must match the enumerator exactly, including case: "german" is refused.
        if (!boost::describe::enum_from_string(languageName.c_str(), language))
            Fail(text, fmt::format("'{}' is no language", languageName));
        key._L[language] = TextOf(text);
    }
    return key;
}

/// A double-quoted YAML scalar, so that no text is read as a number, a flag or a map. A JSON string is one.
std::string Quoted(std::string_view text) {
    return engine::Json::Write(engine::Value(std::string(text)));
}

// Also true for a key without any texts, which is why `Write` checks for an empty list before
// taking the English one.
bool OnlyEnglish(const Localization::Key& key) {
    for (size_t language = 0; language < key._L.size(); ++language) {
        if (language != Localization::English && !key._L[language].empty()) return false;
    }
    return true;
}

} // namespace

std::shared_ptr<Localization> LocalizationSource::Read(const engine::Value& source) {
    if (!source.IsObject()) Fail(source, "the text source maps each key to its texts");
    auto table = std::make_shared<Localization>();
    for (const auto& [name, texts] : source.Members()) {
        // The number of keys read so far is the position the next one must have, so a swapped,
        // missing or surplus key is reported where the order first breaks.
        const size_t index = table->_Key.size();
        const std::string_view expected = index < size_t(Localization::KeyCount)
                                              ? Localization::KeyName(Localization::EKey(index))
                                              : std::string_view("the end of the keys");
        // The enumeration is made from this file at build time: a mismatch means a stale build.
        if (name != expected) Fail(texts, fmt::format("key {} stands where this build has {}", name, expected));
        table->_Key.push_back(ReadKey(texts));
    }
    // Reached with too few keys when the source stops early, since the loop has no further name to
    // compare.
    if (table->_Key.size() != size_t(Localization::KeyCount)) {
        Fail(source, fmt::format("{} keys where this build has {}", table->_Key.size(), int(Localization::KeyCount)));
    }
    return table;
}

std::string LocalizationSource::Write(const Localization& table, std::string_view header) {
    std::string out(header);
    for (size_t index = 0; index < table._Key.size(); ++index) {
        const Localization::Key& key = table._Key[index];
        out += fmt::format("{}: ", Localization::KeyName(Localization::EKey(index)));
        if (OnlyEnglish(key)) {
            out += Quoted(key._L.empty() ? "" : key._L[Localization::English]);
        } else {
            std::vector<std::string> entries;
            for (size_t language = 0; language < key._L.size(); ++language) {
                // Nothing is lost by skipping these, as `ReadKey` gives an omitted language an
                // empty text.
                if (key._L[language].empty()) continue;
                entries.push_back(fmt::format("{}: {}",
                                              boost::describe::enum_to_string(Localization::Lang(language), "?"),
                                              Quoted(key._L[language])));
            }
            // The doubled braces print as single ones, giving a line like `{ English: "Yes",
            // German: "Ja" }` after the key.
            out += fmt::format("{{ {} }}", fmt::join(entries, ", "));
        }
        out += '\n';
    }
    return out;
}

std::string LocalizationSource::Header(std::string_view sourceText) {
    size_t end = 0;
    while (end < sourceText.size()) {
        const size_t lineEnd = sourceText.find('\n', end);
        const std::string_view line =
            sourceText.substr(end, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - end);
        // Blank lines belong to the header too. For "# a", a blank line and then a key, the loop
        // stops at the key with `end` at 5, and the result keeps both line breaks.
        if (!line.empty() && line.front() != '#') break;
        // The last line has no line break and is still part of the header, so the whole text is.
        if (lineEnd == std::string_view::npos) return std::string(sourceText);
        end = lineEnd + 1;
    }
    return std::string(sourceText.substr(0, end));
}
