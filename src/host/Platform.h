#pragma once

namespace host {

/// What the game is told about the system it runs on. The desktop build stands in for the phone, so it answers
/// "Android, not the editor": the game's phone paths are the ones that run here. Tests switch each flag to reach the
/// other branches and call Reset afterwards. The debug build is a flag of its own.
class Platform {
public:
    /// True in the product.
    static bool IsAndroid();
    /// False in the product: the phone is an iPhone, whose cloud save and dialogs differ.
    static bool IsIPhone();
    /// False in the product.
    static bool IsEditor();
    /// The game's debug build (shortened timers, debug popups): the SKARVOLE_DEBUG_BUILD build option.
    static bool IsDebugBuild();
    /// The system API level that the stand-in reports.
    static int ApiLevel();

    static void SetAndroid(bool android);
    static void SetIPhone(bool iPhone);
    static void SetEditor(bool editor);
    static void SetDebugBuild(bool debugBuild);
    /// 0 stands for a phone that reports none.
    static void SetApiLevel(int level);
    /// Puts every flag back to what the build answers.
    static void Reset();
};

} // namespace host
