#pragma once

#include "engine/storage/DataFolder.h"

#include <utility>

namespace engine {

/// Keeps a second game off a data folder for as long as it lives: two games on one folder would overwrite each other's
/// saves. The lock is the system's, on a lock file in the folder, so it ends with the process however that ends.
class InstanceLock {
public:
    /// Throws StorageError, saying which process holds the folder, when another game already runs on it.
    static InstanceLock Acquire(const DataFolder& folder);

    InstanceLock(InstanceLock&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int descriptor) : descriptor(descriptor) {}

    int descriptor = -1;
};

} // namespace engine
