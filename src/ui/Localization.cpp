/*
 * Loads the text table, checks its shape and answers lookups by key number or key name. JSON and
 * CSV input both pass through `CheckComplete` before a table is handed out, so a loaded table has
 * one entry per key and one text per language. Lookups by name first turn the name into a key,
 * then join the numeric path in `Lookup`, which picks the language, falls back to English and
 * repairs Arabic placeholders.
 */
#include "ui/Localization.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TextResource.h"
#include "engine/base/Log.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "engine/text/ArabicShaping.h"
#include "ui/LHelp.h"
#include "ui/PerLanguageSettings.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <array>

RECORD(schema::Localization::Key, FIELDS(_L));
RECORD(schema::Localization, FIELDS(_Key));

namespace schema {

namespace {

constexpr std::string_view TableResource = "texts/Localization";

// Made from the same list as `EKey`, so a key's number is also its index here.
constexpr std::array<std::string_view, Localization::KeyCount> KeyNames = {
#define TEXT_KEY(name) #name,
#include "ui/LocalizationKeys.inc"
#undef TEXT_KEY
};

/// Right-to-left editing turns "{0}" round into "}{0" when the placeholder ends up at a line's start.
void RepairPlaceholders(std::string& text) {
    // The third character is the digit, so "}{1" becomes "{1}". Both are three characters long,
    // which lets the replacement happen in place and the search go on right behind it.
    for (const char* broken : {"}{0", "}{1", "}{2"}) {
        const std::string repaired = fmt::format("{{{}}}", broken[2]);
        for (size_t at = text.find(broken); at != std::string::npos; at = text.find(broken, at + repaired.size()))
            text.replace(at, 3, repaired);
    }
}

} // namespace

// Returns a reference into the table, or to a static empty string that outlives the call. A number
// that is no language also ends up at the English text, because it reads as empty first.
const std::string& Localization::Key::GetL(Lang language) const {
    static const std::string none;
    const std::string& text = IsLanguage(language) && size_t(language) < _L.size() ? _L[language] : none;
    // Until the other languages are translated their texts are empty; they show English meanwhile. Once every
    // language is filled in, this is the one line to remove.
    if (text.empty() && language != English && !_L.empty()) return _L[English];
    return text;
}

std::shared_ptr<Localization> Localization::LoadDefaultValues() {
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    std::shared_ptr<engine::TextResource> resource =
        assets ? assets->Load<engine::TextResource>(TableResource) : nullptr;
    // A world without assets takes this path as well, so callers must expect a null table.
    if (!resource) {
        engine::Log::Error("texts", "The text table {} is missing", TableResource);
        return nullptr;
    }
    return FromJson(resource->Text, TableResource);
}

std::shared_ptr<Localization> Localization::LoadServerOrDefaultValues() {
    return LoadDefaultValues();
}

std::shared_ptr<Localization> Localization::FromJson(std::string_view json, std::string_view sourceName) {
    auto table = std::make_shared<Localization>();
    engine::FromJson(json, *table);
    table->CheckComplete(sourceName);
    return table;
}

std::string Localization::ToJson() const {
    return engine::ToPrettyJson(*this);
}

// The count is compared first because the loop names a faulty key through `KeyNames[index]`, which
// is in range only when both sizes agree.
void Localization::CheckComplete(std::string_view sourceName) const {
    if (_Key.size() != size_t(KeyCount)) {
        throw engine::DataError(
            fmt::format("{}: {} keys where the game has {}", sourceName, _Key.size(), int(KeyCount)));
    }
    for (size_t index = 0; index < _Key.size(); ++index) {
        if (_Key[index]._L.size() != size_t(LanguageCount)) {
            throw engine::DataError(fmt::format("{}: key {} has {} texts, not one per language", sourceName,
                                                KeyNames[index], _Key[index]._L.size()));
        }
    }
}

std::string_view Localization::KeyName(EKey key) {
    return key >= 0 && key < KeyCount ? KeyNames[key] : std::string_view();
}

std::optional<Localization::EKey> Localization::ParseKey(std::string_view name) {
    // Compares against the names one by one, so a lookup by name costs more than one by number.
    for (size_t index = 0; index < KeyNames.size(); ++index) {
        if (engine::EqualsIgnoringCase(KeyNames[index], name)) return EKey(index);
    }
    return std::nullopt;
}

const Localization::Key& Localization::GetKey(EKey key) const {
    // Tests against the table's real size rather than `KeyCount`: a table that was built but never
    // filled throws here instead of being read out of bounds.
    if (key < 0 || size_t(key) >= _Key.size())
        throw std::out_of_range(fmt::format("Text key {} is not in the table", int(key)));
    return _Key[key];
}

Localization::Lang Localization::Language() const {
    // With a current language of 12 and a default of 7 the result is German; if the default were
    // out of range too, it would be English.
    if (IsLanguage(currentLanguage)) return currentLanguage;
    return IsLanguage(defaultLanguage) ? defaultLanguage : English;
}

std::string Localization::Lookup(EKey key, bool fix) const {
    const Lang language = Language();
    std::string text = GetKey(key).GetL(language);
    // Works on a copy, so the table keeps its text as loaded. The letter test passes over texts
    // without Arabic script, such as an English one standing in for a missing translation.
    if (fix && language == Arabic && engine::ArabicShaping::HasArabicLetters(text)) RepairPlaceholders(text);
    return text;
}

std::string Localization::Get(EKey key, bool fix) const {
    return Lookup(key, fix);
}

std::string Localization::Get(std::string_view keyName, bool fix) const {
    const std::optional<EKey> key = ParseKey(keyName);
    if (!key) {
        engine::Log::Error("texts", "'{}' is no text key", keyName);
        return "-";
    }
    return Lookup(*key, fix);
}

std::string Localization::Get(const engine::Component& text, std::string_view keyName, bool fix) const {
    const std::optional<EKey> key = ParseKey(keyName);
    if (!key) {
        engine::Log::Error("texts", "{} '{}' is no text key", LHelp::GetFullName(&text.GetObject()), keyName);
        return "-";
    }
    return Lookup(*key, fix);
}

bool Localization::BestFix() const {
    // A language without an entry of its own counts as not needing the fix.
    const PerLanguageSettings* entry = PerLanguageSettings::Exactly(Game::settings(), Language());
    return entry && entry->BestFitFix;
}

std::string Localization::ArabixFixAdditional(std::string_view text) {
    // Being static, this asks the game's shared table for the language, and returns the text
    // unchanged while there is none.
    if (!Game::localization || Game::localization->Language() != Arabic) return std::string(text);
    return engine::ArabicShaping::ForLayout(text, {.showTashkeel = true, .useHinduNumbers = false});
}

Localization::CsvRows Localization::ToCSV() const {
    CsvRows rows;
    std::vector<std::string> header{"key"};
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<Lang>>(
        [&](auto language) { header.emplace_back(language.name); });
    rows.push_back(std::move(header));
    for (size_t index = 0; index < _Key.size(); ++index) {
        std::vector<std::string> row{std::string(index < KeyNames.size() ? KeyNames[index] : "")};
        row.insert(row.end(), _Key[index]._L.begin(), _Key[index]._L.end());
        rows.push_back(std::move(row));
    }
    return rows;
}

std::shared_ptr<Localization> Localization::FromCSV(const CsvRows& rows) {
    auto table = std::make_shared<Localization>();
    // Starts at 1 to drop the header. A row needs its name cell plus twelve texts; an empty row
    // still becomes a key, without texts, so that the final check refuses it rather than letting
    // later keys move up unnoticed.
    for (size_t index = 1; index < rows.size(); ++index) {
        Key key;
        if (!rows[index].empty()) key._L.assign(rows[index].begin() + 1, rows[index].end());
        table->_Key.push_back(std::move(key));
    }
    table->CheckComplete("CSV");
    return table;
}

} // namespace schema
