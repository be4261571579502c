/*
 * Builds the host services as one object, applies the options that make them fail or report other
 * facts, and ties them to the world. Services post their results to the shared Queue, and Pump
 * delivers them along with due pushes.
 */
#include "host/Host.h"

#include "engine/scene/World.h"

namespace {

// A chosen path replaces the data folder's own "cloud". The account id is kept there and the
// device id in the data folder, so two data folders given the same path share an account but
// remain two devices.
engine::DataFolder CloudFolder(const engine::DataFolder& data, const std::filesystem::path& chosen) {
    return chosen.empty() ? data.Sub("cloud") : engine::DataFolder::Open(chosen);
}

} // namespace

namespace host {

// Members are built in the order the class declares them, whatever the order here. Device has to
// come before Notifications, whose name calls DeviceId().
Host::Host(const engine::DataFolder& folder, HostOptions options)
    : Cloud(CloudFolder(folder, options.CloudFolder)), Cache(folder.Sub("cache")), Dialog(Queue),
      Links(std::move(options.LaunchLink)), Device(folder, options.Locale, options.Clock),
      Notifications(Queue, options.Clock, "local-push-" + Device.DeviceId()), Push(Notifications),
      Account(Cloud, Queue, options.Account), SavedGames(Cloud, Account, Queue, options.Clock),
      RemoteSettings(folder, Queue), Analytics(folder, options.Clock), AppEvents(Queue),
      Adverts(Queue,
              [this](bool paused) {
                  // Looks the handler up at each call, because it is set only after construction.
                  if (appPause) appPause(paused);
              }),
      Words(Queue), clock(options.Clock) {
    if (options.SignInFails) Account.RefuseSignIn("the game service cannot be reached");
    SavedGames.SetUnreachable(options.SavesFail);
    Adverts.SetLoadsFail(options.AdsNoFill);
    Device.SetPowerSaving(options.LowPower);
    // Zero or less keeps the memory measured from the system.
    if (options.MemoryMb > 0) Device.SetMemoryMb(options.MemoryMb);
}

void Host::Pump() {
    Queue.Pump();
    // Push takes seconds with a fraction: 1500 ms becomes 1.5.
    Push.Pump(double(UnixMilliseconds(clock())) / 1000.0);
}

Host& Host::Install(engine::World& world, const engine::DataFolder& folder, HostOptions options) {
    Host& host = world.Set(std::make_shared<Host>(folder, std::move(options)));
    world.AddSystem(engine::Phase::EndOfFrame, "host callbacks", [&host] { host.Pump(); });
    // The end of an advert's pause is itself a Queue callback, so it depends on Pump still being
    // called while the world is paused.
    host.SetAppPauseHandler([&world](bool paused) { world.SetPaused(paused); });
    return host;
}

} // namespace host
