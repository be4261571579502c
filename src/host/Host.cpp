#include "host/Host.h"

#include "engine/scene/World.h"

namespace host {

Host::Host(const engine::DataFolder& folder, HostOptions options)
    : Cache(folder.Sub("cache")), Dialog(Queue), Links(std::move(options.LaunchLink)),
      Device(folder, options.Locale, options.Clock),
      Notifications(Queue, options.Clock, "local-push-" + Device.DeviceId()), Account(folder, Queue, options.Account),
      SavedGames(folder.Sub("cloud"), Account, Queue, options.Clock), RemoteSettings(folder, Queue),
      Analytics(folder, options.Clock), AppEvents(Queue), Adverts(Queue,
                                                                  [this](bool paused) {
                                                                      if (appPause) appPause(paused);
                                                                  }),
      Words(Queue) {}

Host& Host::Install(engine::World& world, const engine::DataFolder& folder, HostOptions options) {
    Host& host = world.Set(std::make_shared<Host>(folder, std::move(options)));
    world.AddSystem(engine::Phase::EndOfFrame, "host callbacks", [&host] { host.Pump(); });
    host.SetAppPauseHandler([&world](bool paused) { world.SetPaused(paused); });
    return host;
}

} // namespace host
