#pragma once

#include "engine/reflect/Value.h"
#include "engine/scene/Ref.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Assets;
class Object;
class World;

/// Builds object trees from template and scene data (the format is in docs/content.md): resolves `extends` and
/// `use`, params, theme values, references and handlers, and checks everything strictly, naming file and line.
class Templates {
public:
    Templates(World& world, Assets& assets);

    /// Builds the template and puts it under `parent` (null: the active scene's root). Its fields are filled and
    /// references set before any hook runs; it activates with the parent.
    Object* Spawn(std::string_view name, Object* parent = nullptr);
    /// Builds one object description (a template body, or an entry of a scene's `objects`).
    Object* Build(const Value& description, Object* parent);
    /// The template with its `extends` chain merged, cached. Throws `DataError` on a missing file or a cycle.
    const Value& Resolved(std::string_view name);
    /// Lets go of every merged template: each is merged again from its file when next built. A new scene calls it
    /// once the old one is gone, so that what the last scene built from (the main screen's popups, shop and cards)
    /// is not all held through the next one, which builds from a few templates of its own.
    void ForgetResolved();
    /// The merged templates held now.
    size_t ResolvedCount() const { return resolved.size(); }
    /// Builds every template once, detached and without running hooks, to prove that all of them load;
    /// returns the errors found.
    std::vector<std::string> CheckAll();

    /// Merges `over` into `base` as `extends` and `use` do: components field by field, children by name.
    static Value Merge(const Value& base, const Value& over);

private:
    Value Expand(const Value& description);
    /// Builds without attaching: no hook has run yet. `parent` is where handlers keep looking past the root.
    Object* BuildDetached(const Value& description, Object* parent);

    World& world;
    Assets& assets;
    std::map<std::string, Value, std::less<>> resolved;
    std::vector<std::string> resolving;
};

} // namespace engine
