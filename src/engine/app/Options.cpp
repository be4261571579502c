/*
 * Turns the command line into a filled Options value, or into an exit code when the program should
 * stop. Options are first registered with CLI11, bound to fields of the result or to local
 * strings. Parsing then writes through those bindings. What CLI11 doesn't check is handled
 * afterwards: the window size is split, hosting and joining are kept apart, and default folders
 * are worked out. Each failing step sets the exit code and returns nothing.
 */
#include "engine/app/Options.h"

#include "engine/storage/DataFolder.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <regex>

namespace engine {

std::optional<Options> ParseOptions(int argc, char** argv, std::filesystem::path defaultAssets, int& exitCode) {
    Options options;
    // Width and Height are overwritten from this text even when --size is absent, so it has to
    // agree with the defaults in Options.
    std::string size = "540x960";
    std::string dataFolder;
    std::vector<std::string> assetFolders;
    CLI::App app("Skarvole: drift races against recorded opponents.", "skarvole");
    // The default here is only help text: dataFolder stays empty unless the option is given, and
    // the real default is filled in after parsing.
    app.add_option("--data", dataFolder, "Folder for saves, settings and replays")
        ->default_str(DataFolder::DefaultPath().string());
    app.add_option("--size", size, "Window size WIDTHxHEIGHT")->capture_default_str();
    app.add_option("--locale", options.Locale, "Locale such as en_US or zh_CN (default: the system's)");
    app.add_option("--server", options.Server, "Join the game server at this host, or 'none' to play offline");
    // The address may be left out, so an empty HostAddress can't tell a bare --host from no
    // --host. The option pointer is kept to count its uses after parsing.
    CLI::Option* host =
        app.add_option("--host", options.HostAddress,
                       "Let other players in: run the game's own server at this address (default: this machine's "
                       "network address)")
            ->expected(0, 1);
    app.add_option("--account", options.Account, "Local account to sign in as");
    app.add_option("--link", options.Link, "A skarvole:// link to open after start-up");
    std::string cloudFolder;
    app.add_option("--cloud", cloudFolder,
                   "Folder of the accounts' cloud saved games (default: the data folder's path followed by -cloud)");
    app.add_option("--cloud-fails", options.CloudFails, "Make cloud calls fail: none, signin, saves or all")
        ->check(CLI::IsMember({"none", "signin", "saves", "all"}))
        ->capture_default_str();
    app.add_flag("--ads-no-fill", options.AdsNoFill, "The advert service has no advert to offer");
    app.add_flag("--low-power", options.LowPower, "The phone saves power");
    app.add_option("--memory", options.MemoryMb,
                   "The phone's memory in MB: 1024 or less is a low-end phone (no shadows, no grading, still fans)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--local-address", options.LocalAddress,
                   "Speak to a server on this machine from this loopback address, as a player of another machine");
    app.add_flag("--udp-blocked", options.UdpBlocked, "The network lets no datagram through (the game turns to HTTP)");
    app.add_option("--edition", options.Edition,
                   "Edition to play: global, cn (the Chinese edition), cn-iap (it with gem packs) or cn-review (the "
                   "review build of that one); default: the settings' own")
        ->check(CLI::IsMember({"global", "cn", "cn-iap", "cn-review"}));
    app.add_flag(
        "--developer", options.Developer,
        "The makers' tools: the designer scene, the screenshot key and, in debug builds, the debug race popup");
    app.add_option("--seed", options.Seed, "Seed of a driven run")->capture_default_str();
    app.add_option("--scene", options.Scene, "Scene to start in (for development)");
    std::string profile;
    app.add_option("--profile", profile, "A saved player profile to start from (for development and journeys)")
        ->check(CLI::ExistingFile);
    app.add_option("--assets", assetFolders, "Extra asset folder laid over the game's (for development)");
    app.add_flag("--drive", options.Drive, "Read driver commands from standard input and run headless");
    std::string script;
    app.add_option("--script", script, "With --drive: read the commands from this file")->check(CLI::ExistingFile);
    app.add_flag("--draw-every-frame", options.DrawEveryFrame,
                 "With --drive: draw every frame, not only those a shot takes (slower; for timing the drawing)");
    app.add_option("--draw-one-in", options.DrawOneIn,
                   "With --drive: also draw one frame in N, so that the drawing runs at a fraction of its cost (long "
                   "random plays under the sanitizers)")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--held-clock", options.HeldClock,
                 "With --drive: the phone's clock moves only with the driver's skips, not with the frames (a party "
                 "whose clocks all move together)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Asking for help also arrives as a ParseError. exit() prints the help or the error
        // message and returns the matching code, 0 for help.
        exitCode = app.exit(error);
        return std::nullopt;
    }
    std::smatch match;
    // The whole text must match, so "540x960px" is refused. Two to five digits a side keep the
    // later std::stoi calls within int: 99999 is the largest value.
    static const std::regex sizePattern(R"((\d{2,5})x(\d{2,5}))");
    if (!std::regex_match(size, match, sizePattern)) {
        std::fprintf(stderr, "--size: expected WIDTHxHEIGHT such as 540x960, got \"%s\"\n", size.c_str());
        exitCode = 2;
        return std::nullopt;
    }
    options.Host = host->count() > 0;
    // Any --server value conflicts with --host, "none" included.
    if (options.Host && !options.Server.empty()) {
        std::fprintf(stderr, "--host and --server: a game either hosts or joins\n");
        exitCode = 2;
        return std::nullopt;
    }
    options.Width = std::stoi(match[1]);
    options.Height = std::stoi(match[2]);
    // Must be settled before the cloud folder, whose default is built from it.
    options.DataFolder = dataFolder.empty() ? DataFolder::DefaultPath() : std::filesystem::path(dataFolder);
    if (cloudFolder.empty()) {
        std::filesystem::path beside = options.DataFolder;
        // A trailing slash leaves an empty file name, and the suffix would then name a folder
        // inside the data folder. "/tmp/save/" becomes "/tmp/save" here, then "/tmp/save-cloud".
        if (beside.filename().empty()) beside = beside.parent_path();
        beside += "-cloud";
        options.CloudFolder = beside;
    } else {
        options.CloudFolder = cloudFolder;
    }
    if (!script.empty()) {
        options.Script = script;
        // --script implies --drive, so giving the file alone is enough.
        options.Drive = true;
    }
    options.Profile = profile;
    // Order matters, as Assets searches its folders from last to first. The default goes in first
    // so that extra folders override it; with --assets a b, b is searched before a.
    options.AssetFolders.push_back(std::move(defaultAssets));
    for (const std::string& folder : assetFolders)
        options.AssetFolders.emplace_back(folder);
    exitCode = 0;
    return options;
}

} // namespace engine
