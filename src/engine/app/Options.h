#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// What the game was started with: the command line of ./play and ./drive.
struct Options {
    /// Where saves, settings and replays live (default: $XDG_DATA_HOME/skarvole, else ~/.local/share/skarvole).
    std::filesystem::path DataFolder;
    int Width = 540;
    int Height = 960;
    /// "en_US"-style locale; empty: the system's.
    std::string Locale;
    /// Game server host to join, or "none" to stay offline. Empty: the game's own server (see Host).
    std::string Server;
    /// Run the game's own server open to other players, at HostAddress (empty: this machine's network address).
    /// Without it and without Server the game runs its own server on loopback, for this player alone; a driven
    /// run runs none unless asked and looks at the settings' address, where no game's own server listens.
    bool Host = false;
    std::string HostAddress;
    /// Local account to sign in as; empty: the machine's own.
    std::string Account;
    /// A "skarvole://" link to open after start-up.
    std::string Link;
    /// Where the accounts' cloud saved games live, apart from the data folder so that wiping one keeps the other
    /// (default: beside the data folder, its name followed by "-cloud").
    std::filesystem::path CloudFolder;
    /// Which cloud calls fail, as an unreachable service does: "none", "signin", "saves" or "all".
    std::string CloudFails = "none";
    /// The advert service has no advert to offer: every load fails.
    bool AdsNoFill = false;
    /// The phone saves power.
    bool LowPower = false;
    /// The phone's memory in MB (a phone of 1024 or less draws as a low-end one); 0 takes this machine's.
    int MemoryMb = 0;
    /// The phone's network lets no datagram through, as some networks let only web traffic out: the game's network
    /// client must find its servers over HTTP.
    bool UdpBlocked = false;
    /// The loopback address the game speaks from to a server on this machine; empty for 127.0.0.1.
    std::string LocalAddress;
    /// The edition to play, laid over the settings asset's flags: "global", "cn", "cn-iap" (selling gem packs) or
    /// "cn-review" (the review build); empty keeps the asset's flags.
    std::string Edition;
    /// The makers' tools are on (see `DeveloperTools`).
    bool Developer = false;
    /// Seed of the driver's virtual run (the shared generator and the wall clock's start).
    uint32_t Seed = 1;
    /// Run headless on a virtual clock, reading driver commands from standard input.
    bool Drive = false;
    /// With Drive: read the commands from this file instead (journeys under tests/journeys/).
    std::filesystem::path Script;
    /// With Drive: draw every frame, as a window does, instead of only those a shot takes.
    bool DrawEveryFrame = false;
    /// With Drive and without DrawEveryFrame: draw one frame in this many (0: none but those a shot takes), so that
    /// the drawing code sees what the game shows at a fraction of its cost.
    int DrawOneIn = 0;
    /// With Drive: the phone's clock moves only when the driver skips time, not with the frames, so that it keeps
    /// to a server clock that moves only then (a party's "clock" lines).
    bool HeldClock = false;
    /// Scene to start in; empty: the game's first scene.
    std::string Scene;
    /// A saved player profile (the game's JSON) that the game keeps as its local profile before it starts, as if
    /// it had played to there: journeys start from one. Empty: the data folder's own.
    std::filesystem::path Profile;
    /// Asset folders, later ones searched first.
    std::vector<std::filesystem::path> AssetFolders;
};

/// Parses the command line. Returns the options, or none after printing help or a clear error
/// (`exitCode` is then 0 for help and 2 for a bad option).
std::optional<Options> ParseOptions(int argc, char** argv, std::filesystem::path defaultAssets, int& exitCode);

} // namespace engine
