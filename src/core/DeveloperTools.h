#pragma once

/// The makers' switch (`--developer`): it stands in for running inside the engine's editor, where the designer
/// scene, ghost replays of test races and the screenshot key work, and in debug builds it lays the debug race popup
/// before the league race.
struct DeveloperTools {
    static bool On;

    /// The editor's tools work: the switch is on.
    static bool Enabled() { return On; }
    /// The debug popups that stand before a race: a debug build with the switch on.
    static bool DebugPopups();
};
