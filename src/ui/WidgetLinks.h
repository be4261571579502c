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

/// The calls that the pagers, plates and small widgets make into parts of the game written beside them (the text
/// setter, the popup roots, the tutorial guidance, the bottom bar and tab rows, the frame-rate control, the profile,
/// the profanity filter, the system dialog and the support channel). Each lives here once, so that switching it to
/// the finished call is one edit. A hook left unset means that part is not in the game: nothing happens, and a
/// question is answered as a game without it would answer.
namespace ui::widgetlinks {

/// A popup is open now: one of the popup roots is alive and its canvas is enabled.
inline std::function<bool()> AnyPopupOpen;
bool IsAnyPopupOpen();

/// Asks the tutorial guidance to look again at what the player should do next (safe to call at any time).
inline std::function<void()> TutorialApply;
void ApplyTutorial();

/// The main pager's fractional page position, for the bottom bar's tabs.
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

/// The animation settings' badge bob: canvas units up over seconds, one cycle (its length is the period).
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

/// Plate designs that the review build of the Chinese edition must not show.
inline std::function<bool(const std::string& plate)> IsBannedPlate;

/// The system dialog with a confirming and a cancelling button; `answer` gets true for the confirming one. Without
/// a dialog the answer is no.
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

/// Posts a line to the support channel.
inline std::function<void(const std::string& message)> ReportToSupport;

} // namespace ui::widgetlinks
