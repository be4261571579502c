#pragma once

#include "engine/routine/Routine.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <cstdint>
#include <memory>
#include <vector>

class CarRecordSave;
class MapChallenge;

/// The map challenge screen. Its exchange with the servers is static so that it also works while the screen is not
/// loaded (a map race uploads its run from the race finish): the join and state requests, travel, pack claims and
/// run uploads, and the applying of the replies to the profile's entry. The two waiting routines pace the repeated
/// join and state requests while the screen shows.
class MapChallengeUI : public ui::MPBehaviour<GamePlayer> {
public:
    ui::Singleton<MapChallengeUI> Singleton{*this};

    // ---- The exchange (statics live as long as the process; none is saved) ----
    static float LastUpdateTime; ///< Engine seconds of the last state request or state reply.
    static bool loadingTravel;   ///< A travel request awaits its reply.
    static bool loadingClaim;    ///< A pack claim awaits its reply.
    static bool StartedMatching; ///< The player pressed join since the game started.
    static int32_t LastContext;  ///< Node id selected on the board; -1 for none.
    float LastConnectTime = 0;   ///< Engine seconds of this screen's last join request.

    /// A map request is queued and unanswered.
    static bool IsBusy();
    /// Clears both pending flags when no map request is queued, so a dropped request cannot block the player.
    static void CheckBusy();
    /// The next join or state request goes out at once.
    void ResetWaitTimes();

    /// Join (or re-join) the active layout; nothing while busy. The first join names no match.
    static void GetInfo();
    /// Ask for the map's state; nothing while busy.
    static void GetState();
    /// Travel along the route (node ids, first the node the leg starts from); a second press while one is pending
    /// shows the "processing" toast.
    static void Travel(const std::vector<int32_t>& route);
    /// Claim the pack on the node.
    static void ClaimPack(int32_t nodeID);
    /// Upload the run of a finished map race. Always queued: a pending poll must not swallow it.
    static void UploadReplay(const CarRecordSave& record);
    /// Applies a state reply to the profile's entry and answers its result byte (0 for a pack that is gone).
    static int32_t ProcessState(const std::vector<uint8_t>& reply);
    /// Applies a join reply to the profile's entry.
    static void ProcessInfo(const std::vector<uint8_t>& reply);

    /// The waiting routines: after `HeartBeatTime` seconds since their time stamp they send one request and end.
    /// At most one of each waits at a time (`StartConnect`, `StartStateUpdate`).
    engine::Routine Connect();
    engine::Routine StateUpdate();
    void StartConnect();
    void StartStateUpdate();

    /// A match id that may name a file or be matched whole: not empty, no path separator, no NUL, no "..".
    static bool IsSafeId(const std::string& id);

private:
    bool connectWaiting = false;
    bool stateWaiting = false;
};
