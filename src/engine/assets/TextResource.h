#pragma once

#include <string>

namespace engine {

/// The text of an asset file loaded by name (`Assets::Load<TextResource>("tables/Balance")`): tables, word lists and
/// other data the game parses itself. Files may end in .txt, .json, .csv or .bytes, searched in that order. Loaded
/// once and shared; `Assets::Unload` forgets it, so the next load reads the file again.
struct TextResource {
    std::string Text;
};

} // namespace engine
