#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundDescription.h"

#include <memory>

namespace engine {

/// Renders a sound description into a clip at the output rate. The clip is mono unless a layer is panned or
/// spread; the same description always gives the same samples.
std::shared_ptr<AudioClip> Synthesize(const SoundDescription& sound);

} // namespace engine
