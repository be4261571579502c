#pragma once

#include "engine/text/FontLibrary.h"
#include "engine/text/TextToPixels.h"

#include <string>

namespace texttest {

/// The game's own font table, opened once for all text tests.
engine::FontLibrary& Fonts();
/// Writes pixels as a PNG in the build tree's picture folder and returns its path.
std::string WritePng(const std::string& name, const engine::TextPixels& pixels);

} // namespace texttest
