#pragma once

#include <filesystem>
#include <string>

namespace engine {
class Assets;
}

/// Writes what the game servers read of the shipped data into a folder "Server/": the settings, the balance table,
/// the texts with their key numbers, and the auctions. Run from the command line whenever the data changes.
class ServerExport {
public:
    /// The settings as indented JSON, without references to other assets and with every infinite number written
    /// as the largest finite single-precision one, which the servers read as a number.
    static std::string GameSettingsJson(engine::Assets& assets);
    /// The balance table's resource, indented.
    static std::string MetaGameJson(engine::Assets& assets);
    /// The text table's resource as it ships.
    static std::string LocalizationJson(engine::Assets& assets);
    /// Each text key's name and number, one per line.
    static std::string LocalizationIdsJson();
    /// Each auction pool by its asset name, indented one level.
    static std::string AuctionsJson(engine::Assets& assets);

    /// Writes the five files into `folder`/Server. Throws `DataError` on data that does not load and
    /// `std::filesystem::filesystem_error` when the folder cannot be written.
    static void WriteAll(engine::Assets& assets, const std::filesystem::path& folder);
};
