// Entry point of the game: ./play opens a window, ./drive runs the same game headless from a script.
#include "core/DeveloperTools.h"
#include "core/Edition.h"
#include "core/Game.h"
#include "core/ServerExport.h"
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/base/Date.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/reflect/Value.h"
#include "engine/scene/World.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/InstanceLock.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"
#include "net/BuiltInServer.h"
#include "net/GameNetwork.h"
#include "profile/GamePlayer.h"
#include "race/car/Autodrive.h"
#include "ui/LHelp.h"
#include "ui/Localization.h"
#include "ui/MPBehaviour.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>
#include <fmt/format.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* FirstScene = "Loading";

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw engine::StorageError("cannot read the profile " + file.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Starts the game's own server and points the game at it. When another game on this machine holds the address
/// already, this one plays on that game's server (and takes the address over when that game ends).
std::unique_ptr<BuiltInServer> StartOwnServer(engine::Assets& assets, const engine::DataFolder& data, bool host,
                                              const std::string& hostAddress, std::function<int64_t()> clock) {
    BuiltInServer::Setup setup;
    setup.unixMilliseconds = std::move(clock);
    if (host) {
        setup.address = hostAddress.empty() ? BuiltInServer::NetworkAddress() : hostAddress;
        if (setup.address.empty()) {
            std::fprintf(stderr, "skarvole: this machine is on no network; hosting for this machine alone\n");
            setup.address = BuiltInServer::LoopbackAddress;
        }
    }
    setup.stateFile = data.FilePath(BuiltInServer::StateFileName);
    setup.gameSettingsJson = ServerExport::GameSettingsJson(assets);
    setup.auctionsJson = ServerExport::AuctionsJson(assets);
    setup.metaGameJson = ServerExport::MetaGameJson(assets);
    GameNetwork::ServerChoice = setup.address;
    auto server = std::make_unique<BuiltInServer>(std::move(setup));
    if (!server->Serving()) {
        engine::Log::Warning("network", "The game's own server does not start at {} ({}); playing on the server there",
                             server->Address(), server->WhyNotServing());
        return server;
    }
    engine::Log::Info("network", "Serving at {}, work port {}", server->Address(), server->WorkPort());
    if (host)
        std::fprintf(stderr, "skarvole: hosting at %s; friends join with: ./play --server %s\n",
                     server->Address().c_str(), server->Address().c_str());
    return server;
}

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = engine::ParseOptions(argc, argv, SKARVOLE_SOURCE_ASSETS, exitCode);
    if (!options) return exitCode;
    // The card pictures the build renders from the car models lie over the drawn stand-ins (and under --assets).
    if (std::filesystem::is_directory(SKARVOLE_CAR_PICTURES))
        options->AssetFolders.insert(options->AssetFolders.begin() + 1, SKARVOLE_CAR_PICTURES);
    // So do the zones' league pictures, rendered from the zone scenes.
    if (std::filesystem::is_directory(SKARVOLE_ZONE_PICTURES))
        options->AssetFolders.insert(options->AssetFolders.begin() + 1, SKARVOLE_ZONE_PICTURES);
    // The game starts in its first scene, whose loader leads on to the tutorial or the main screen.
    if (options->Scene.empty()) options->Scene = FirstScene;
    try {
        const engine::DataFolder data = engine::DataFolder::Open(options->DataFolder);
        // Held until the game ends: a second game on the same folder would overwrite this one's saves.
        const engine::InstanceLock lock = engine::InstanceLock::Acquire(data);
        host::HostOptions hostOptions{options->Locale, options->Account, options->Link};
        hostOptions.CloudFolder = options->CloudFolder;
        hostOptions.SignInFails = options->CloudFails == "signin" || options->CloudFails == "all";
        hostOptions.SavesFail = options->CloudFails == "saves" || options->CloudFails == "all";
        hostOptions.AdsNoFill = options->AdsNoFill;
        hostOptions.LowPower = options->LowPower;
        hostOptions.MemoryMb = options->MemoryMb;
        // The game servers: another's (--server HOST), none (--server none), or the game's own. A driven run has
        // none of its own unless it hosts, and looks at the settings' address, where no game's own server listens:
        // a journey does not meet whatever server happens to run on this machine.
        GameNetwork::ServerChoice = options->Server;
        GameNetwork::DatagramsBlocked = options->UdpBlocked;
        GameNetwork::LoopbackAddress = options->LocalAddress;
        Edition::Choice = options->Edition;
        DeveloperTools::On = options->Developer;
        const std::filesystem::path preparedProfile = options->Profile;
        const bool ownServer = options->Host || (options->Server.empty() && !options->Drive);
        const bool host = options->Host;
        const std::string hostAddress = options->HostAddress;
        // Declared before the game so that it stops after the game's last message.
        std::unique_ptr<BuiltInServer> server;
        engine::Application application(std::move(*options));
        // The driver prints the profile; the access token is the player's secret and is printed as hidden.
        application.Ports().Profile = [] {
            if (!Game::gamePlayer) return std::string("null");
            GamePlayer shown = *Game::gamePlayer;
            if (!shown.AccessToken.empty()) shown.AccessToken = "(hidden)";
            return shown.ToJson();
        };
        application.Ports().Autodrive = [](bool on) { Autodrive::Set(on); };
        application.Ports().AutodriveAim = [](std::string_view aim) {
            return Autodrive::SetAim(aim == "donut" ? Autodrive::Aim::Donut : Autodrive::Aim::Opponent);
        };
        application.Ports().LanguageCount = schema::Localization::Arabic + 1;
        application.Ports().LanguageName = [](int index) {
            return std::string(boost::describe::enum_to_string(schema::Localization::Lang(index), "?"));
        };
        application.Ports().Language = [names = application.Ports().LanguageName](int index) {
            const auto language = schema::Localization::Lang(index);
            // As the settings' language list does it, without closing what is open: through the profile.
            if (Game::gamePlayer && Game::localization) {
                Game::gamePlayer->Language = language;
                ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
                Game::RefreshLanguage();
            }
            return names(index);
        };
        application.Ports().ToastSlotFree = [] {
            const ToastSystem* system = ToastSystem::Instance.Get();
            if (!system) return true;
            for (size_t slot = 0; slot < system->toasts.size(); ++slot)
                if (!system->SlotBusy(slot)) return true;
            return false;
        };
        // A toast by its text key, for journeys that read every toast in several languages. An item "time:SECONDS"
        // is that long in the game's own short units, as a countdown's toast writes it; "key:KEY" or "key:KEY:WORD"
        // is another key's text with its "{0}" filled, as a league's name goes into a toast.
        application.Ports().Toast = [](std::string_view key, const std::vector<std::string>& items) -> std::string {
            if (!Game::localization || !schema::Localization::ParseKey(key)) return fmt::format("no text \"{}\"", key);
            if (!ToastSystem::Instance.Get()) return "no toasts on this screen";
            std::vector<std::string> filled;
            for (const std::string& item : items) {
                if (item.starts_with("time:")) {
                    filled.push_back(LHelp::FormatTimeLeftStatic(std::strtod(item.c_str() + 5, nullptr)));
                } else if (item.starts_with("key:")) {
                    const size_t colon = item.find(':', 4);
                    const std::string inner = item.substr(4, colon == std::string::npos ? colon : colon - 4);
                    const std::string word = colon == std::string::npos ? "" : item.substr(colon + 1);
                    if (!schema::Localization::ParseKey(inner)) return fmt::format("no text \"{}\"", inner);
                    filled.push_back(ui::LocalizedFormat(inner, word));
                } else {
                    filled.push_back(item);
                }
            }
            const std::vector<engine::FormatArg> args(filled.begin(), filled.end());
            ToastSystem::Show(engine::FormatWith(engine::NumberSeparators::Device(), ui::Localized(key), args));
            return {};
        };
        engine::World& world = application.GetWorld();
        // The phone's stored settings: the profile, its hash and backups, and the statistics.
        world.Set(std::make_shared<engine::KeyValueStore>(data));
        if (!preparedProfile.empty()) GamePlayer::StorePrepared(ReadWholeFile(preparedProfile));
        // The folder itself, for the files the game keeps beside the settings (stored replays).
        world.Set(std::make_shared<engine::DataFolder>(data));
        host::Host& phone = host::Host::Install(world, data, hostOptions);
        // Coin counts and prices are written the way the phone writes numbers.
        engine::NumberSeparators::SetDevice(host::NumberSeparatorsOf(phone.Device.Language(), phone.Device.Country()));
        // The remote settings our server serves; the data folder keeps the last copy for the next start.
        if (auto document = world.Get<engine::Assets>()->Locate("settings/RemoteSettings", {".json"}))
            phone.RemoteSettings.SetServerDocument(*document);
        // A driven game's server keeps the phone's virtual time (as the rehearsal server does, from its clock file):
        // on the machine's clock a challenge would end months away from the phone's today. The server's threads
        // read a copy that the game refreshes every frame.
        std::function<int64_t()> serverClock;
        if (application.GetOptions().Drive) {
            auto phoneNow = std::make_shared<std::atomic<int64_t>>();
            const auto publish = [phoneNow] {
                const int64_t ticks = engine::WallClock::Current().UtcNowTicks() - engine::Date::UnixEpochTicks;
                phoneNow->store(ticks / (engine::Date::TicksPerSecond / 1000));
            };
            publish();
            world.AddSystem(engine::Phase::Input, "own server's clock", publish);
            serverClock = [phoneNow] { return phoneNow->load(); };
        }
        if (ownServer) {
            server = StartOwnServer(*world.Get<engine::Assets>(), data, host, hostAddress, serverClock);
            // A server outage: the server ends as a machine that goes down, keeping what it had stored, and starts
            // again on the same address and state.
            application.Ports().Server = [&server, &world, &data, host, hostAddress, serverClock](bool up) {
                if (!up)
                    server.reset();
                else if (!server)
                    server = StartOwnServer(*world.Get<engine::Assets>(), data, host, hostAddress, serverClock);
            };
        }
        return application.Run();
    } catch (const engine::DataError& error) {
        // A broken asset: one line naming its file and line.
        std::fprintf(stderr, "skarvole: %s\n", error.what());
        return 1;
    } catch (const engine::StorageError& error) {
        std::fprintf(stderr, "skarvole: %s\n", error.what());
        return 1;
    } catch (const engine::GraphicsError& error) {
        // No display, or no OpenGL ES 3.0: say which.
        std::fprintf(stderr, "skarvole: %s\n", error.what());
        return 1;
    } catch (const std::invalid_argument& error) {
        // A bad --account.
        std::fprintf(stderr, "skarvole: %s\n", error.what());
        return 2;
    }
}
