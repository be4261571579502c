#pragma once

#include "ui/Capability.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

/// One variant of a spawnable resource: the resource "<Type>/<Instance>" is the template templates/<Type>/<Instance>.
struct MappedResourceRecord {
    std::string Instance;
    /// The short class name of the resource's main component ("NamePlate").
    std::string Type;
};

/// Names the variants of the resources that come in several (name plates, auction animations, tyre smoke): the
/// data asset MappedResourceMap.yaml. The records of one type, in file order, are its variants; the first is the
/// fallback for a name that is not listed.
class MappedResourceMap {
public:
    std::vector<MappedResourceRecord> Records;

    /// The map asset, loaded on first use and again after it was unloaded; null when the file is missing.
    static std::shared_ptr<MappedResourceMap> Map();
    /// A record has exactly this type and instance (case-sensitive).
    static bool Exists(const std::string& type, const std::string& instance);
    /// The instances listed for a type, in file order.
    static std::vector<std::string> GetInstances(const std::string& type);
    /// The variant to spawn for a requested name: the name itself when listed, otherwise the type's first variant
    /// with the error "<first> used instead of nonexistent."; none (with an error) when the type has no variant.
    static std::optional<std::string> ResolveVariant(const std::string& type,
                                                     const std::optional<std::string>& instance);
};

/// Held as `MappedResource Variant;` by a component whose resource has variants: which variant it was spawned as.
class MappedResource : public Capability<> {
public:
    std::string InstanceName;
};

} // namespace ui
