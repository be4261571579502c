#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Camera;
class Curve;
class Object;
} // namespace engine

/// The calls that the pagers, plates and small widgets make into other parts of the game. A hook set here takes
/// the call (screens of later parts install theirs; tests install stand-ins); left unset, the part of the game
/// that exists answers, and for a part still to come nothing happens and a question is answered as a game without
/// it would answer. The hooks still to be answered name what will answer them.
namespace ui::widgetlinks {

/// A popup is open now: one of the popup roots is alive and its canvas is enabled. Unset, `PopupSystem` answers.
inline std::function<bool()> AnyPopupOpen;
bool IsAnyPopupOpen();

/// Asks the tutorial guidance to look again at what the player should do next (safe to call at any time).
/// Answered by `TutorialHelper` once the tutorial guidance is in the game.
inline std::function<void()> TutorialApply;
void ApplyTutorial();

/// The main pager's fractional page position, for the bottom bar's tabs. Answered by `BottomBarUI`.
inline std::function<void(float position)> BottomBarSelected;
/// A pager's fractional page position, for the tab row `tabRow` that follows it. Unset, the row's
/// `PaginationHelper` hears it.
inline std::function<void(engine::Object& tabRow, float position)> TabRowSelected;

/// Asks for the high frame rate for the next frames (a list that scrolls). Unset, the frame-rate control hears it.
inline std::function<void()> FrameRateBoost;
void RequestFrameRateBoost();

/// The main camera of the game (the race camera in races, the menu camera elsewhere). Unset, the hub's registry
/// answers, and then the scene's camera tagged "MainCamera".
inline std::function<engine::Camera*()> MainCamera;
engine::Camera* GetMainCamera();

/// The animation settings' badge bob: canvas units up over seconds, one cycle (its length is the period). Unset,
/// `UIAnim`'s settings answer.
inline std::function<const engine::Curve*()> BadgeYMovement;
const engine::Curve* GetBadgeCurve();

/// The player profile's fields that the widgets read and write. Unset, the hub's live profile answers.
struct ProfileLinks {
    std::function<bool()> Exists;
    std::function<std::string()> Name;
    std::function<bool()> SoundOn;
    std::function<std::string()> CloudId;
    /// Adds a name to the hidden names unless it is there, and sends the profile's change notice.
    std::function<void(const std::string& name)> HideName;
};
inline ProfileLinks Profile;
bool ProfileExists();
std::string ProfileName();
bool ProfileSoundOn();
std::string ProfileCloudId();
void HideNameInProfile(const std::string& name);

/// A player-written name as it may be shown: masked by the profanity filter and the player's hidden names. Unset,
/// the hub's profanity filter answers.
inline std::function<std::string(const std::string& name)> FilterName;
inline constexpr const char* HiddenNameMask = "***";
std::string FilteredName(const std::string& name);

/// The text of a key given by its name, with placeholder repair; the table's missing-key marker when it lacks one.
/// Unset, the hub's table answers (the key's name before the table is loaded).
inline std::function<std::string(std::string_view keyName)> Localized;
std::string LocalizedText(std::string_view keyName);

/// Plate designs that the review build of the Chinese edition must not show. Answered by the review build's
/// `BannedPlates` setting once the review build is in the game.
inline std::function<bool(const std::string& plate)> IsBannedPlate;

/// The system dialog with a confirming and a cancelling button; `answer` gets true for the confirming one. Unset,
/// the phone's dialog of the bridge (`CloudKit::SystemPopup`) asks; without a bridge nothing is asked and
/// `answer` is never called.
struct DialogRequest {
    std::string Title;
    std::string Message;
    std::string Confirm;
    std::string Cancel;
};
inline std::function<void(const DialogRequest& request, std::function<void(bool confirmed)> answer)> SystemDialog;
/// Shows the system dialog. Unset, the bridge's dialog answers, run on the hub; without bridge or hub the answer
/// is no.
void ShowSystemDialog(const DialogRequest& request, std::function<void(bool confirmed)> answer);

/// Posts a line to the support channel. Answered by the support channel once it is in the game.
inline std::function<void(const std::string& message)> ReportToSupport;

} // namespace ui::widgetlinks
