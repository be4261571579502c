#include "profile/SaveTrouble.h"

#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "engine/base/Log.h"
#include "net/CloudKit.h"
#include "ui/Singleton.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace {

std::vector<SaveTrouble> noted;
std::deque<SaveTrouble> waiting;
/// A routine of the hub is telling the waiting troubles.
bool telling = false;

const char* MessageKey(SaveTrouble trouble) {
    switch (trouble) {
    case SaveTrouble::Unreadable:
        return "SAVEUNREADABLE";
    case SaveTrouble::NotWritten:
        return "SAVENOTWRITTEN";
    case SaveTrouble::Edited:
        return "SAVEEDITED";
    }
    return "SAVEUNREADABLE";
}

/// The routine holds the flag until it ends in any way, also when it is dropped with its hub before its first step.
engine::Routine TellCo(std::shared_ptr<void> flag) {
    while (!waiting.empty()) {
        // After the start-up's own popups, one dialog at a time.
        while (!CloudKit::Instance() || neighbours::ShowingPopup())
            co_await engine::NextFrame();
        const SaveTrouble trouble = waiting.front();
        waiting.pop_front();
        engine::Log::Info("profile", "The player is told: {}", MessageKey(trouble));
        if (CloudKit* bridge = CloudKit::Instance().Get())
            co_await bridge->SystemPopup(CloudKit::CriticalAlertStyle, neighbours::Text(MessageKey(trouble)), "",
                                         neighbours::Text("POPUP_OK"), "", "", "", "", nullptr, false);
    }
}

} // namespace

namespace savetrouble {

void Note(SaveTrouble trouble) {
    if (std::find(noted.begin(), noted.end(), trouble) != noted.end()) return;
    noted.push_back(trouble);
    waiting.push_back(trouble);
    TellWaiting();
}

void TellWaiting() {
    if (waiting.empty() || telling) return;
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) {
        telling = true;
        hub.StartRoutine(TellCo(std::shared_ptr<void>(nullptr, [](void*) { telling = false; })));
    });
}

const std::vector<SaveTrouble>& Noted() {
    return noted;
}

void Reset() {
    noted.clear();
    waiting.clear();
}

} // namespace savetrouble
