/*
 * Holds what the game is told about its system in file-level variables that all callers share. The
 * flags are independent: setting one leaves the others as they are, so posing as an iPhone takes
 * both SetIPhone(true) and SetAndroid(false).
 */
#include "host/Platform.h"

namespace host {
namespace {

// The API level of the phones the game targets; the game only logs it.
constexpr int StandInApiLevel = 33;

#ifdef SKARVOLE_DEBUG_BUILD
constexpr bool BuiltForDebug = true;
#else
constexpr bool BuiltForDebug = false;
#endif

bool android = true;
bool iPhone = false;
bool editor = false;
bool debugBuild = BuiltForDebug;
int apiLevel = StandInApiLevel;

} // namespace

bool Platform::IsAndroid() {
    return android;
}
bool Platform::IsIPhone() {
    return iPhone;
}
bool Platform::IsEditor() {
    return editor;
}
bool Platform::IsDebugBuild() {
    return debugBuild;
}
int Platform::ApiLevel() {
    return apiLevel;
}

void Platform::SetAndroid(bool value) {
    android = value;
}
void Platform::SetIPhone(bool value) {
    iPhone = value;
}
void Platform::SetEditor(bool value) {
    editor = value;
}
void Platform::SetDebugBuild(bool value) {
    debugBuild = value;
}
void Platform::SetApiLevel(int level) {
    apiLevel = level;
}

// Repeats the starting values of the variables above, so the two lists must change together.
void Platform::Reset() {
    android = true;
    iPhone = false;
    editor = false;
    debugBuild = BuiltForDebug;
    apiLevel = StandInApiLevel;
}

} // namespace host
