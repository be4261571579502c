#pragma once

/// What the loader asks of the scene's lighting before it warms up the shaders.
namespace loading {

/// The scene is lit for night. The scene's sky and lighting setter (`SkyboxSetter::IsEnvironmentNight`) answers
/// it once race scenes have one; until then every scene is lit for day.
bool EnvironmentIsNight();

} // namespace loading
