#pragma once

#include <vector>

/// A save that went wrong in a way the player must hear of. Each kind is told once a run, in the phone's dialog,
/// as soon as the hub and the dialog are there; the log has the details.
enum class SaveTrouble {
    /// The stored profile or the settings file could not be read: it is kept aside and a new game starts.
    Unreadable,
    /// A save could not be written (the storage is full): the last finished save stays.
    NotWritten,
    /// The stored profile fails its integrity check (changed outside the game): it is played on, marked.
    Edited,
};

namespace savetrouble {

/// Notes a trouble and tells the player at once if the hub is up; a kind noted before in this run is not told again.
void Note(SaveTrouble trouble);
/// Tells the player what was noted while no hub was up (the start-up reads the profile before the hub can show).
void TellWaiting();
/// The kinds noted in this run, in order.
const std::vector<SaveTrouble>& Noted();
/// Forgets this run's troubles, as a new run would.
void Reset();

} // namespace savetrouble
