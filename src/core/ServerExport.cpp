/*
 * Turns shipped data into JSON texts and writes them to disk. The settings, the balance table and
 * the auction pools become value trees that share one path: infinities are replaced, then the tree
 * is printed indented. The localization texts pass through untouched, and the key numbers come
 * from the compiled key list. `WriteAll` builds and writes one file after another, so an exception
 * leaves the earlier files written and the later ones as they were.
 */
#include "core/ServerExport.h"

#include "core/GameSettings.h"
#include "core/SettingsAsset.h"
#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"
#include "ui/Localization.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

constexpr const char* SettingsAssetName = "settings/GameSettings";
constexpr const char* BalanceTableResource = "tables/MetaGame";
constexpr const char* TextsResource = "texts/Localization";
/// Lines that name an engine object rather than a value; the servers cannot use them.
constexpr const char* ObjectReferenceMark = "instanceID";

/// Infinite numbers have no JSON spelling: the servers take the largest finite float for them.
void ReplaceInfinities(engine::Value& value) {
    // Works in place and at every depth of arrays and objects. The sign is kept, so minus infinity
    // becomes the lowest finite float.
    if (value.IsNumber() && std::isinf(value.AsDouble())) {
        const float largest = std::numeric_limits<float>::max();
        value = engine::Value(value.AsDouble() > 0 ? largest : -largest);
        return;
    }
    if (value.IsArray())
        for (size_t index = 0; index < value.Size(); ++index)
            ReplaceInfinities(value[index]);
    if (value.IsObject())
        for (auto& [key, member] : value.Members())
            ReplaceInfinities(member);
}

// Works on printed text, so it has to run after the indenting: in JSON printed on one line, a
// single match would drop everything. Newlines go only between kept lines, so the result has none
// added at its end.
std::string WithoutLinesContaining(const std::string& text, std::string_view mark) {
    std::istringstream lines(text);
    std::string kept;
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        if (line.find(mark) != std::string::npos) continue;
        if (!first) kept += '\n';
        kept += line;
        first = false;
    }
    return kept;
}

std::string IndentedJson(engine::Value value) {
    ReplaceInfinities(value);
    return engine::Json::WritePretty(value);
}

/// The asset read through its class's field list when that class is registered, so that every field appears with
/// its default; otherwise its file as it is.
engine::Value AssetValue(engine::Assets& assets, const std::string& name, std::string_view className) {
    const engine::TypeInfo* type = engine::TypeInfo::Find(className);
    if (!type || !type->CreateRecord) return assets.Yaml(name);
    std::shared_ptr<void> record = core::ReadSettingsAsset(assets, name, *type);
    if (!record) throw engine::DataError(fmt::format("the auction pool \"{}\" is missing", name));
    return engine::RecordToValue(record.get(), *type);
}

// The key type is a template parameter so that the `requires` test depends on it: a schema without
// `KeyCount` or `KeyName` then gives an empty list, where a plain function would fail to compile.
template <class L = schema::Localization>
std::vector<std::string> TextKeyNames() {
    std::vector<std::string> names;
    if constexpr (requires {
                      L::KeyCount;
                      L::KeyName(typename L::EKey(0));
                  })
        for (int key = 0; key < L::KeyCount; ++key)
            names.emplace_back(L::KeyName(typename L::EKey(key)));
    return names;
}

void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
    // A stream that could not be opened stays failed through the write, so this one check catches
    // that case too.
    if (!file) throw std::filesystem::filesystem_error("cannot write", path, std::make_error_code(std::errc::io_error));
}

} // namespace

std::string ServerExport::GameSettingsJson(engine::Assets& assets) {
    std::shared_ptr<GameSettings> settings = assets.Load<GameSettings>(SettingsAssetName);
    if (!settings) throw engine::DataError(fmt::format("the settings asset \"{}\" is missing", SettingsAssetName));
    const engine::Value value = engine::RecordToValue(settings.get(), engine::TypeInfo::Of<GameSettings>());
    return WithoutLinesContaining(IndentedJson(value), ObjectReferenceMark);
}

std::string ServerExport::MetaGameJson(engine::Assets& assets) {
    const std::string text = assets.ReadText(BalanceTableResource, ".json");
    return IndentedJson(engine::Json::Parse(text, BalanceTableResource));
}

std::string ServerExport::LocalizationJson(engine::Assets& assets) {
    return assets.ReadText(TextsResource, ".json");
}

std::string ServerExport::LocalizationIdsJson() {
    const std::vector<std::string> names = TextKeyNames();
    std::string text = "{\n";
    // The position in the list is the key's number, because `TextKeyNames` counts up from 0. Two
    // keys A and B give "A":0 and "B":1, with the comma written before each entry but the first.
    for (size_t key = 0; key < names.size(); ++key) {
        if (key > 0) text += ",\n";
        text += fmt::format("\t\"{}\":{}", names[key], key);
    }
    return text + "}";
}

std::string ServerExport::AuctionsJson(engine::Assets& assets) {
    std::shared_ptr<GameSettings> settings = assets.Load<GameSettings>(SettingsAssetName);
    std::string text = "{\n";
    // Missing settings give an empty object here, but `WriteAll` does not get this far without
    // them, as `GameSettingsJson` throws first.
    if (settings) {
        const size_t count = settings->Auctions.size();
        for (size_t index = 0; index < count; ++index) {
            const std::string& name = settings->Auctions[index].Name();
            std::string pool = IndentedJson(AssetValue(assets, name, "AuctionData"));
            // Indents the pool's inner lines by one tab. The search resumes behind the inserted
            // pair: a newline at 5 becomes newline and tab at 5 and 6, and the next search starts
            // at 7. Resuming at 5 would find the same newline for ever.
            for (size_t at = pool.find('\n'); at != std::string::npos; at = pool.find('\n', at + 2))
                pool.replace(at, 1, "\n\t");
            // A name without a slash is kept whole: `rfind` then returns `npos`, and adding 1
            // wraps it to 0.
            const std::string shortName = name.substr(name.rfind('/') + 1);
            text += fmt::format("\t\"{}\":{}{}", shortName, pool, index + 1 < count ? ",\n" : "\n");
        }
    }
    return text + "}";
}

void ServerExport::WriteAll(engine::Assets& assets, const std::filesystem::path& folder) {
    const std::filesystem::path server = folder / "Server";
    std::filesystem::create_directories(server);
    WriteFile(server / "gamesettings.json", GameSettingsJson(assets));
    WriteFile(server / "metagame.json", MetaGameJson(assets));
    WriteFile(server / "Localization.json", LocalizationJson(assets));
    WriteFile(server / "LocalizationIDs.json", LocalizationIdsJson());
    WriteFile(server / "auctions.json", AuctionsJson(assets));
    engine::Log::Info("export", "Export settings to server.");
}
