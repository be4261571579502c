#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The cloud bridge's two flows over the live profile: a cloud copy of an account arrived, or an account signed in.
/// Each either merges into the live profile or replaces it as a whole object, which the scene reload then shows.
/// The bridge (`CloudKit`) calls them on the main thread and passes how the meta scene reloads.
namespace cloudmerge {

using ReloadScene = std::function<void()>;

/// A cloud blob of account `cloudID` has been read. A switch to another account takes that account's own stored
/// copy or a new profile, never the anonymous one; the cloud copy then replaces the live profile unless this phone
/// has saved that account before, in which case the two merge.
void ProcessCloudKitSave(const std::vector<uint8_t>& blob, const std::string& cloudID, const ReloadScene& reload);

/// A platform account signed in. An anonymous live profile becomes the account's and is pushed at once; otherwise
/// the account's own stored copy (or a new profile) replaces it.
void ProcessNewPlayer(const std::string& accountID, const ReloadScene& reload);

} // namespace cloudmerge
