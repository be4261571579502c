#pragma once

namespace engine {
class KeyValueStore;
}

/// The phone's stored key-value settings, where the profile, its hash, the quick backup and the statistics live: the
/// world's `engine::KeyValueStore` service. Throws `std::logic_error` when the world has none.
engine::KeyValueStore& StoredSettings();
