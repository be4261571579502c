#include "host/Host.h"

namespace host {

Host::Host(const engine::DataFolder& folder, HostOptions options)
    : Dialog(Queue), Links(std::move(options.LaunchLink)), Device(folder, options.Locale, options.Clock),
      Notifications(Queue, options.Clock, "local-push-" + Device.DeviceId()), Account(folder, Queue, options.Account),
      SavedGames(folder.Sub("cloud"), Account, Queue, options.Clock), RemoteSettings(folder, Queue),
      Analytics(folder, options.Clock), Adverts(Queue, [this](bool paused) {
          if (appPause) appPause(paused);
      }) {}

} // namespace host
