// The game server: UDP discovery and work ports and the HTTP fallback, all state in one SQLite file.
//     skarvole-server [--state FILE] [--data DIR] [--bind ADDRESS] [--advertise ADDRESS] ...
//     skarvole-server tickets [--all]
//     skarvole-server resolve TICKET [--gems N] [--message TEXT] ... | --close
#include "server/Clock.h"
#include "server/HttpListener.h"
#include "server/Log.h"
#include "server/Server.h"
#include "server/SupportTickets.h"
#include "server/UdpListener.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <thread>

namespace {

// A signal handler gets no argument of ours, so the listener to stop is reached through this
// global. It is null whenever no listener is running, and the handler then does nothing.
server::UdpListener* running = nullptr;

void OnStopSignal(int) {
    if (running) running->Stop();
}

// The values here stand when the command line is silent. Empty text or 0 means not given:
// advertise falls back to bind, and without clockFile and clockSeconds the system clock runs.
struct Options {
    std::string state = "skarvole-server.db";
    std::string data = "Server";
    std::string bind = "127.0.0.2";
    std::string advertise;
    uint16_t discoveryPort = 9339;
    uint16_t workPort = 9400;
    uint16_t httpPort = 9337;
    double seasonDays = 14;
    int wildcardMinutes = 30;
    int dailyBoardSize = 50;
    int64_t clockSeconds = 0;
    uint64_t seed = 0;
    std::string clockFile;
    std::string stopAfterCommitting;
    bool debugLog = false;
};

// Builds the server from the options and blocks until it is told to stop. The order of the locals
// matters: the server is given the store and the clock, the listeners are given the server, and
// destruction runs in reverse, so each goes before what it was built on.
int Serve(const Options& options) {
    if (options.debugLog) server::SetLogLevel(server::LogLevel::Debug);
    server::ServerSettings settings = server::ServerSettings::Load(options.data);
    // Days may be fractions: 14 gives 1209600 seconds and 0.5 gives 43200. Anything shorter than a
    // minute, zero and negative values included, becomes 60 seconds.
    settings.seasonSeconds = std::max<int64_t>(60, int64_t(options.seasonDays * 24 * 3600));
    settings.wildcardReplacementSeconds = std::max(1, options.wildcardMinutes) * int64_t(60);
    settings.dailyGroupSize = std::max(1, options.dailyBoardSize);
    settings.idSeed = options.seed;
    settings.stopAfterCommitting = options.stopAfterCommitting;
    server::Store store(options.state);
    server::SystemClock systemClock;
    server::ManualClock fixedClock(options.clockSeconds * 1000);
    server::FileClock fileClock(options.clockFile);
    // The clock file wins over a fixed time, which wins over the system clock; a fixed time of 0
    // or less counts as not given. The casts give the branches the common base type, so the
    // reference binds to one of the three locals without a copy.
    const server::Clock& clock = !options.clockFile.empty() ? static_cast<const server::Clock&>(fileClock)
                                 : options.clockSeconds > 0 ? static_cast<const server::Clock&>(fixedClock)
                                                            : systemClock;
    server::Endpoints endpoints;
    endpoints.advertisedAddress = options.advertise.empty() ? options.bind : options.advertise;
    endpoints.discoveryPort = options.discoveryPort;
    server::Server game(store, std::move(settings), clock, endpoints);

    server::UdpListener udp(game, options.bind);
    udp.OpenDiscovery(options.discoveryPort);
    // The work port may differ from the preferred one, so the server is told the port that was
    // really opened. This comes before the HTTP side opens and before the endpoints are read for
    // the log line below.
    game.SetWorkPort(udp.OpenWork(options.workPort));
    server::HttpListener http(game, options.bind, options.httpPort);
    http.Open();
    // Set before the handlers are installed, so that a signal arriving right after finds the
    // listener to stop.
    running = &udp;
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    const server::Endpoints bound = game.CurrentEndpoints();
    server::Log(server::LogLevel::Info,
                "serving on " + options.bind + ": discovery " + std::to_string(bound.discoveryPort) + ", work " +
                    std::to_string(bound.workPort) + ", HTTP " + std::to_string(options.httpPort) +
                    "; players find work at " + bound.advertisedAddress);
    // HTTP gets its own thread while UDP keeps this one; the return of the UDP loop is what begins
    // the shutdown.
    std::thread httpThread([&] { http.Run(); });
    udp.Run();
    // Cleared while the listener still exists, so a second signal during shutdown cannot reach a
    // destroyed object.
    running = nullptr;
    // Stop has to come before the join, which waits for the HTTP loop to return. Without the join,
    // destroying a running thread object would end the process.
    http.Stop();
    httpThread.join();
    server::Log(server::LogLevel::Info, "stopped");
    return 0;
}

// Works on the state file directly, without starting a server. The resolution is a copy, marked 1
// for resolved or -1 for closed before it is applied; an unknown ticket gives exit code 1.
int Resolve(const std::string& state, server::SupportTicket resolution, bool close) {
    server::Store store(state);
    resolution.resolved = close ? -1 : 1;
    if (!server::ResolveTicket(store, resolution)) {
        std::cerr << "no ticket " << resolution.id << "\n";
        return 1;
    }
    std::cout << resolution.id << (close ? " closed" : " resolved") << "\n";
    return 0;
}

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): an error in setting up ends the program with its message
int main(int argc, char** argv) {
    CLI::App app{"The Skarvole game server"};
    Options options;
    // Each option is bound to its variable by reference and written during parsing, so the
    // variables must outlive the parse, and an option left out keeps its default.
    app.add_option("--state", options.state, "The SQLite file that holds all state");
    app.add_option("--data", options.data, "The folder of the game's exported data (gamesettings.json, auctions.json)");
    app.add_option("--bind", options.bind, "The address to listen on (loopback unless told otherwise)");
    app.add_option("--advertise", options.advertise, "The address players are sent to (default: the bound one)");
    app.add_option("--discovery-port", options.discoveryPort);
    app.add_option("--work-port", options.workPort, "Preferred UDP work port; a free one when it is taken");
    app.add_option("--http-port", options.httpPort);
    app.add_option("--season-days", options.seasonDays, "Length of a season");
    app.add_option("--wildcard-minutes", options.wildcardMinutes,
                   "Minutes after which a challenge place without a result goes to the next joiner; the same as the "
                   "game's remote setting WildcardReplacementMinutes");
    app.add_option("--daily-board-size", options.dailyBoardSize, "Players on one daily board");
    app.add_option("--clock", options.clockSeconds, "Run at this Unix time, standing still (rehearsals)");
    app.add_option("--clock-file", options.clockFile,
                   "Run at the Unix time written in this file, standing still until it is rewritten (rehearsals)");
    app.add_option("--seed", options.seed,
                   "Draw new challenge, map and ticket ids from this seed, the same ones on every run (rehearsals); 0: "
                   "from the machine's entropy");
    app.add_option(
        "--stop-after-committing", options.stopAfterCommitting,
        "Rehearsals: end as soon as a request of this kind (\"ChallengeJoin\", \"ChallengeRace/2\") is stored, "
        "before it is answered");
    app.add_flag("--debug-log", options.debugLog);

    bool all = false;
    CLI::App* tickets = app.add_subcommand("tickets", "List the support tickets (open ones unless --all)");
    tickets->add_flag("--all", all);
    // "--state FILE" may come after the command too.
    tickets->fallthrough();

    // The options of "resolve" fill in the resolution the store writes; the ticket's own fields stay unset.
    server::SupportTicket resolution;
    bool close = false;
    CLI::App* resolve = app.add_subcommand("resolve", "Resolve or close a support ticket");
    resolve->fallthrough();
    // A name without dashes makes this a positional argument: the ticket id follows the command
    // directly.
    resolve->add_option("ticket", resolution.id)->required();
    resolve->add_option("--message", resolution.answer, "Support's answer, shown to the player");
    resolve->add_option("--gems", resolution.gems, "Gems granted");
    resolve->add_option("--plate", resolution.plate, "A plate granted");
    resolve->add_option("--trophies", resolution.trophies, "Set the player's trophies to this (above 0)");
    resolve->add_flag("--close", close, "Close without any effect");
    resolve->add_flag("--reset-account", resolution.resetAccount);
    resolve->add_flag("--reset-challenges", resolution.resetChallenges);
    resolve->add_flag("--reset-cheating", resolution.resetCheating);
    resolve->add_flag("--reset-season", resolution.resetSeason);
    resolve->add_flag("--reset-special-deals", resolution.resetSpecialDeals);
    resolve->add_flag("--reset-trophy-hunt", resolution.resetTrophyHunt);
    // On a bad command line, and for the help text, this macro returns from main with the exit
    // code. No store has been opened by then.
    CLI11_PARSE(app, argc, argv);

    try {
        // A subcommand tests true when it was given on the command line; with neither of the two,
        // the program serves.
        if (*tickets) {
            server::Store store(options.state);
            server::ListTickets(store, std::cout, all);
            return 0;
        }
        if (*resolve) return Resolve(options.state, resolution, close);
        return Serve(options);
    } catch (const std::exception& error) {
        std::cerr << "skarvole-server: " << error.what() << "\n";
        return 1;
    }
}
