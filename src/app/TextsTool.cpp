// The texts tool: turns the texts' source (assets/texts/keys.yaml) into the shipped table, checks that the two
// agree, and carries the texts to translators as CSV and back.
//
//   skarvole_texts generate            write texts/Localization.json from the source
//   skarvole_texts check               fail when the shipped table differs from the source
//   skarvole_texts export-csv FILE     all keys and languages as CSV
//   skarvole_texts import-csv FILE     take the texts of a CSV (rows in key order) into the source and the table
#include "engine/reflect/Json.h"
#include "engine/reflect/Value.h"
#include "ui/Csv.h"
#include "ui/Localization.h"
#include "ui/LocalizationSource.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) throw std::runtime_error("cannot write " + temporary.string());
        file << contents;
    }
    std::filesystem::rename(temporary, path);
}

struct Paths {
    std::filesystem::path Source;
    std::filesystem::path Table;
};

std::shared_ptr<schema::Localization> ReadSource(const Paths& paths) {
    const std::string text = ReadFile(paths.Source);
    return LocalizationSource::Read(engine::Yaml::Parse(text, paths.Source.string()));
}

int Generate(const Paths& paths) {
    WriteFile(paths.Table, ReadSource(paths)->ToJson());
    std::printf("wrote %s\n", paths.Table.string().c_str());
    return 0;
}

int Check(const Paths& paths) {
    const std::string expected = ReadSource(paths)->ToJson();
    if (ReadFile(paths.Table) == expected) return 0;
    std::fprintf(stderr, "%s differs from %s: run skarvole_texts generate\n", paths.Table.string().c_str(),
                 paths.Source.string().c_str());
    return 1;
}

int ExportCsv(const Paths& paths, const std::filesystem::path& csv) {
    WriteFile(csv, Csv::Write(ReadSource(paths)->ToCSV()));
    std::printf("wrote %s\n", csv.string().c_str());
    return 0;
}

int ImportCsv(const Paths& paths, const std::filesystem::path& csv) {
    const Csv::Rows rows = Csv::Read(ReadFile(csv));
    // The table links texts to keys by row order alone: refuse a sheet whose rows were sorted or cut.
    for (size_t row = 1; row < rows.size(); ++row) {
        const std::string_view expected = schema::Localization::KeyName(schema::Localization::EKey(row - 1));
        if (rows[row].empty() || rows[row][0] != expected) {
            throw std::runtime_error(csv.string() + ": row " + std::to_string(row + 1) + " is not key " +
                                     std::string(expected));
        }
    }
    const std::shared_ptr<schema::Localization> table = schema::Localization::FromCSV(rows);
    const std::string header = LocalizationSource::Header(ReadFile(paths.Source));
    WriteFile(paths.Source, LocalizationSource::Write(*table, header));
    WriteFile(paths.Table, table->ToJson());
    std::printf("wrote %s and %s\n", paths.Source.string().c_str(), paths.Table.string().c_str());
    return 0;
}

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): an error in setting up ends the program with its message
int main(int argc, char** argv) {
    CLI::App app{"The game's texts: source, shipped table and CSV for translators"};
    std::filesystem::path assets = SKARVOLE_SOURCE_ASSETS;
    app.add_option("--assets", assets, "The asset folder holding texts/");
    app.require_subcommand(1);
    std::filesystem::path csv;
    CLI::App* generate = app.add_subcommand("generate", "Write the shipped table from the source");
    CLI::App* check = app.add_subcommand("check", "Fail when the shipped table differs from the source");
    CLI::App* exportCsv = app.add_subcommand("export-csv", "Write every key's texts as CSV");
    exportCsv->add_option("file", csv, "The CSV file")->required();
    CLI::App* importCsv = app.add_subcommand("import-csv", "Take a CSV's texts into the source and the table");
    importCsv->add_option("file", csv, "The CSV file")->required()->check(CLI::ExistingFile);
    CLI11_PARSE(app, argc, argv);

    const Paths paths{assets / LocalizationSource::File, assets / LocalizationSource::Table};
    try {
        if (generate->parsed()) return Generate(paths);
        if (check->parsed()) return Check(paths);
        if (exportCsv->parsed()) return ExportCsv(paths, csv);
        return ImportCsv(paths, csv);
    } catch (const std::exception& error) {
        // Nothing is written when the input is broken.
        std::fprintf(stderr, "skarvole_texts: %s\n", error.what());
        return 1;
    }
}
