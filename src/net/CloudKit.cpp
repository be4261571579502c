/*
 * Joins the game to the phone it runs on: sign-in, the cloud copy of the profile, system dialogs,
 * text rendered to pictures, the push token and small device services. Start-up signs in, then
 * loads the saved game and hands it to the merge code; later writes come from the profile through
 * a registered link. Answers from the phone arrive in callbacks, which put their work on a list
 * that the bridge starts at its next frame. Static flags carry the state between these steps,
 * above all the sign-in status and ProcessingSave, which marks a cloud load or write under way.
 */
#include "net/CloudKit.h"

#include "core/Game.h"
#include "core/GameNeighbours.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "engine/base/WallClock.h"
#include "engine/canvas/Sprite.h"
#include "engine/graphics/Bitmap.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextSystem.h"
#include "engine/text/TextToPixels.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "meta/MainUI.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "profile/CloudMerge.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCloud.h"
#include "race/replay/CarRecordSave.h"
#include "ui/Localization.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

COMPONENT(CloudKit, BASE(ui::MPBehaviour<>));

// Both sizes stay at -1 until PointScreenSizeCallback reports real ones.
float CloudKit::pointScreenWidth = -1;
float CloudKit::pointScreenHeight = -1;
// Shared by loading and writing. CheckCloudkitSave refuses to start while it is set, so each path
// that sets it must clear it at its end, or no later load would run.
bool CloudKit::ProcessingSave = false;
CloudKit::Status CloudKit::status = CloudKit::Status::UNKNOWN;
bool CloudKit::TriedToLoadProfile = false;
const std::string CloudKit::AndroidFilename = CloudKit::SaveName;
std::string CloudKit::_LocaleCountry;
std::string CloudKit::schemaUrl;
std::string CloudKit::clipboard;
std::string CloudKit::versionDescription;
bool CloudKit::ShowStorePageShowing = false;
// The lowest float makes the first throttled call of IsLowPowerMode ask the phone, since the time
// elapsed since then exceeds the limit.
float CloudKit::lowPowerLastTimeCheck = std::numeric_limits<float>::lowest();
bool CloudKit::lowPowerLastTimeValue = false;
// Together with GeneratingTexture this tells the state of the one rendering slot: no picture and a
// false flag mean free, no picture and a true flag mean rendering, and a picture means a result
// that its routine still holds.
std::shared_ptr<engine::Sprite> CloudKit::textTexture;
bool CloudKit::GeneratingTexture = false;
bool CloudKit::HasSystemPopup = false;
CloudKit::Indicator CloudKit::indicator = CloudKit::Indicator::Off;

namespace {

constexpr const char* LogCategory = "cloudkit";
/// Seconds the store page takes to come up over the game.
constexpr float StorePageSettleSeconds = 1.0f;
/// Real seconds between two askings of the phone's power saving by callers that throttle.
constexpr float LowPowerCheckSeconds = 10.0f;
/// The platform's player ids become account ids under this prefix.
constexpr const char* AccountPrefix = "gp_";
/// The font of the phone's text pictures.
constexpr const char* SystemFont = "Sans";
/// Pixels per em of a line the phone renders.
constexpr float NativeTextSize = 48.0f;

// Null when there is no current world or the world has no host. Callbacks and routines look the
// host up again after a wait instead of keeping the pointer, because it may have gone in the
// meantime.
host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

/// The Chinese edition that sells gems keeps no cloud copy and uses neither the game services nor push.
bool KeepsNoCloudCopy() {
    const GameSettings& settings = Game::settings();
    return settings.CNVersion && settings.CNVersionWithIAP;
}

void SaveDebug(std::string_view line) {
    if (GamePlayer::DebugSaveSystem) engine::Log::Info(LogCategory, "{}", line);
}

/// The profile's view of the bridge, registered while the bridge lives.
class ProfileCloudLink final : public ProfileCloud {
public:
    explicit ProfileCloudLink(CloudKit& bridge) : bridge(&bridge) {}

    bool ProcessingSave() const override { return CloudKit::ProcessingSave; }
    void SavePlayerProfile(std::vector<uint8_t> blob, std::function<void(bool stored)> done) override {
        // The bridge can be removed while the profile still holds this link. The write is then
        // answered with false at once, so a caller waiting for done is not left hanging.
        if (CloudKit* alive = bridge.Get())
            alive->SavePlayerProfile(std::move(blob), done);
        else if (done)
            done(false);
    }
    // The two enums are converted by number, so their values must stay in step.
    void SetIndicator(Indicator state) override { CloudKit::SetIndicator(CloudKit::Indicator(int(state))); }

private:
    engine::Ref<CloudKit> bridge;
};

// Owned here, while ProfileCloud is given the bare pointer; it has to be unregistered before it is
// destroyed.
std::unique_ptr<ProfileCloudLink> profileLink;

/// System dialogs wait here for their turn: the phone shows one at a time.
std::deque<uint64_t> popupTurns;
uint64_t lastPopupTurn = 0;

/// A system dialog routine's place in the line, given up when the routine ends or is destroyed.
class PopupTurn {
public:
    // The turn is taken on construction, so dialogs are served in the order their routines reached
    // this point. The flag is raised already while the routine waits, not just when its dialog
    // shows.
    PopupTurn() : ticket(++lastPopupTurn) {
        popupTurns.push_back(ticket);
        CloudKit::HasSystemPopup = true;
    }
    ~PopupTurn() {
        // Erases by value and not from the front, because a routine can be destroyed while still
        // in the middle of the line. With tickets 4, 5 and 6 waiting, the loss of 5 leaves 4
        // showing and 6 next.
        std::erase(popupTurns, ticket);
        CloudKit::HasSystemPopup = !popupTurns.empty();
    }
    PopupTurn(const PopupTurn&) = delete;
    PopupTurn& operator=(const PopupTurn&) = delete;
    bool IsMine() const { return !popupTurns.empty() && popupTurns.front() == ticket; }

private:
    uint64_t ticket;
};

/// The rendering slot: held by one text routine from its start to the step after its picture, and given back when
/// that routine is destroyed on the way.
class TextSlot {
public:
    ~TextSlot() {
        // A routine destroyed while still waiting for the slot never took it, and must not clear
        // the flag or the picture of the one that did.
        if (!held) return;
        CloudKit::GeneratingTexture = false;
        CloudKit::textTexture.reset();
    }
    void Take() {
        held = true;
        CloudKit::GeneratingTexture = true;
    }

private:
    bool held = false;
};

/// What the phone renders next: a text, its font and colours, and the kind of picture.
struct TextJob {
    // The kind decides which fields count: SecondColour, SecondSizeMod and SecondIdx are read for
    // TwoPart alone, Width and Height for Box alone. Line and TwoPart jobs keep the default
    // FontSize, while a box brings its own.
    enum class Kind { Line, TwoPart, Box } What = Kind::Line;
    std::string Text, Font;
    engine::Color32 Colour, SecondColour;
    float SecondSizeMod = 1.0f;
    int SecondIdx = 0;
    float FontSize = NativeTextSize;
    int Width = 0, Height = 0;
};

engine::Color32 Opaque(glm::vec4 colour) {
    // The phone takes red, green and blue; the picture is opaque where the text is.
    auto channel = [](float value) { return uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    // Clamping comes before the conversion to a byte, where 1.2 would give 306 and wrap to 50. A
    // channel of 0.5 gives 127.5, which rounds to 128. The alpha passed in is ignored.
    return engine::Color32(channel(colour.r), channel(colour.g), channel(colour.b), 255);
}

/// Renders with the engine's own typesetter, as the phone's text layer would with its fonts.
engine::TextPixels RenderNatively(const TextJob& job) {
    engine::World* world = engine::World::TryCurrent();
    engine::TextSystem* typesetter = world ? world->Get<engine::TextSystem>() : nullptr;
    // Without a typesetter the result is empty. MakeSprite still turns that into a sprite, so the
    // waiting routine gets an answer.
    if (!typesetter) return {};
    engine::TextToPixels pixels(*typesetter);
    // The phone's system font, with its emoji, is the game's body font here.
    const std::string font = job.Font.empty() || !typesetter->Fonts().Find(job.Font) ? SystemFont : job.Font;
    switch (job.What) {
    case TextJob::Kind::Line:
        return pixels.Line(job.Text, font, job.Colour, job.FontSize);
    case TextJob::Kind::TwoPart:
        return pixels.TwoPart(job.Text, font, job.Colour, job.SecondColour, job.SecondSizeMod, job.SecondIdx,
                              job.FontSize);
    case TextJob::Kind::Box:
        // A box of zero or negative size is raised to one pixel each way.
        return pixels.Box(job.Text, font, job.FontSize, std::max(1, job.Width), std::max(1, job.Height), job.Colour);
    }
    return {};
}

uint64_t lastTextTexture = 0;

/// The sprite over the used part of the rendered pixels, its texture handed to the interface's renderer.
std::shared_ptr<engine::Sprite> MakeSprite(const engine::TextPixels& pixels) {
    auto sprite = std::make_shared<engine::Sprite>();
    // The running number gives each picture a texture name of its own, so a new one does not
    // replace the texture of a sprite still on screen.
    sprite->Name = fmt::format("native-text-{}", ++lastTextTexture);
    sprite->Texture = sprite->Name;
    // At least one pixel each way, so that an empty rendering still gives a texture size that can
    // be divided by.
    const int width = std::max(1, pixels.Width);
    const int height = std::max(1, pixels.Height);
    sprite->TextureSize = glm::vec2(float(width), float(height));
    // The used part is limited to the picture, so the area cannot reach outside the texture. For a
    // picture 256 by 64 with 100 by 40 used, the area starts at x 0, y 24 and spans 100 by 40.
    const float usedWidth = float(std::min(pixels.UsedWidth, width));
    const float usedHeight = float(std::min(pixels.UsedHeight, height));
    // The used part lies at the top left of rows written top first; the texture's rows go from the bottom.
    sprite->Area = engine::Rect(0.0f, float(height) - usedHeight, usedWidth, usedHeight);
    sprite->Pivot = glm::vec2(0.5f);
    // Without a renderer or pixels the sprite is still returned, with its name and area set but no
    // texture provided under that name.
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current(); renderer && !pixels.Rgba.empty()) {
        engine::Bitmap bitmap(width, height);
        // Turns the rows over: in a picture 64 high, row 0 of the rendering lands in bitmap row 63
        // and row 63 in row 0.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bitmap.SetPixel(x, height - 1 - y, pixels.At(x, y));
        renderer->ProvideInterfaceTexture(sprite->Texture, engine::Texture::Create(bitmap));
    }
    return sprite;
}

} // namespace

void CloudKit::Schedule(engine::Routine routine) {
    // With no bridge alive the routine is discarded. A routine that is to clear ProcessingSave
    // would then leave it set, which is why LoadPlayerProfileCallback tests for the bridge before
    // it schedules one.
    if (CloudKit* bridge = Instance().Get()) bridge->Scheduled.push_back(std::move(routine));
}

void CloudKit::OnFrame() {
    // Read anew each time: a routine that schedules another in its first step has it started in this pass.
    for (size_t index = 0; index < Scheduled.size(); ++index) {
        // Moved out of the list before it starts, because a routine that schedules another makes
        // the vector grow, which can move its elements. The index and the size test stay valid
        // through that, where iterators would not.
        engine::Routine routine = std::move(Scheduled[index]);
        StartRoutine(std::move(routine));
    }
    Scheduled.clear();
}

std::string CloudKit::GetVersionDescription() {
    // Asks the phone once and keeps the text. While there is no host the text stays empty, so a
    // later call tries again.
    if (versionDescription.empty())
        if (const host::Host* phone = TheHost()) GetVersionDescriptionCallback(phone->Device.VersionText());
    return versionDescription;
}

void CloudKit::GetVersionDescriptionCallback(const std::string& version) {
    engine::Log::Info(LogCategory, "Version Description: {}", version);
    versionDescription = version;
}

int64_t CloudKit::ConvertToLocalTimezone(int64_t unixSeconds) {
    if (const host::Host* phone = TheHost()) return phone->Device.ToLocalSeconds(unixSeconds);
    return engine::WallClock::Current().UtcToLocalSeconds(unixSeconds);
}

int64_t CloudKit::ConvertToUTC(int64_t localSeconds) {
    if (const host::Host* phone = TheHost()) return phone->Device.ToUtcSeconds(localSeconds);
    return engine::WallClock::Current().LocalToUtcSeconds(localSeconds);
}

std::string CloudKit::GetSchemaUrl() {
    // A review build gets no link and leaves the phone's link where it is.
    if (Game::settings().IsReviewBuild()) return {};
    host::Host* phone = TheHost();
    if (!phone) return schemaUrl;
    // The phone hands over the opening link once; the bridge keeps it until the hub has answered it.
    const std::string link = phone->Links.LaunchLink();
    phone->Links.ClearLaunchLink();
    GetSchemaUrlCallback(link, phone->Clipboard.GetText());
    return schemaUrl;
}

void CloudKit::GetSchemaUrlCallback(const std::string& url, const std::string& clp) {
    // An empty url keeps the link from an earlier call, so asking again after the phone has given
    // its link up does not lose it. The clipboard is replaced each time, even by an empty text.
    if (!url.empty()) {
        engine::Log::Info(LogCategory, "Schema url: {}", url);
        schemaUrl = url;
    }
    clipboard = clp;
}

engine::Routine CloudKit::ShowStorePage() {
    ShowStorePageShowing = true;
    if (host::Host* phone = TheHost()) phone->Links.Open(StorePageAddress);
    co_await engine::Seconds(StorePageSettleSeconds);
}

int CloudKit::GetAndroidAPILevel() {
    return host::Platform::ApiLevel();
}

std::string CloudKit::GetLocaleCountry() {
    // In this edition the country is the region stored in the profile, and the phone is not asked.
    // A question mark stands for unknown, here as well as without a host.
    if (Game::settings().CNVersion) {
        const GamePlayer* player = Game::gamePlayer.get();
        return player && !player->Region.empty() ? player->Region : "?";
    }
    const host::Host* phone = TheHost();
    if (!phone) return "?";
    LocaleCountryCallback(phone->Device.Country());
    return _LocaleCountry;
}

bool CloudKit::AndroidNotificationsEnabled() {
    if (KeepsNoCloudCopy()) return false;
    const host::Host* phone = TheHost();
    return phone && phone->Notifications.AreEnabled();
}

std::vector<std::string> CloudKit::GetNotificationsAndClear() {
    host::Host* phone = TheHost();
    if (!phone || KeepsNoCloudCopy()) return {};
    return phone->Notifications.TakeReceived();
}

void CloudKit::OpenSettings() {
    if (host::Host* phone = TheHost()) phone->Device.OpenSettings();
}

bool CloudKit::IsLowPowerMode(bool saveCalls) {
    const float now = engine::Time::RealTimeSinceStartup();
    // A clock behind the last check belongs to a new run of the clock: ask again.
    if (!saveCalls || now - lowPowerLastTimeCheck > LowPowerCheckSeconds || now < lowPowerLastTimeCheck) {
        // A call that does not throttle also renews the stored time and value, which later
        // throttled calls then use. After a check at second 100, a throttled call at 105 returns
        // the stored value and one at 111 asks again.
        lowPowerLastTimeCheck = now;
        const host::Host* phone = TheHost();
        lowPowerLastTimeValue = phone && phone->Device.IsPowerSaving();
    }
    return lowPowerLastTimeValue;
}

void CloudKit::Vibrate(int kind) {
    // The plain vibration is the engine's own; every other kind is the phone's haptic click.
    if (host::Host* phone = TheHost()) phone->Device.Vibrate(kind == 0 ? 0 : 1);
}

void CloudKit::RequestReview() {
    if (host::Host* phone = TheHost()) phone->Device.RequestReview();
}

void CloudKit::ShareString(const std::string& desc, const std::string& str) {
    host::Host* phone = TheHost();
    if (!phone) return;
    phone->Device.ShareText(desc, str);
    // The desktop has no share sheet: what is shared is also ready to paste.
    phone->Clipboard.SetText(str);
}

void CloudKit::ShareImage(const std::string& file) {
    if (host::Host* phone = TheHost()) phone->Device.ShareImage(file);
}

void CloudKit::SetProcessingLocalization(const std::string& text) {
    if (host::Host* phone = TheHost()) phone->Loading.SetBusyText(text);
}

void CloudKit::SetLocalizations() {
    host::Host* phone = TheHost();
    if (!phone || !Game::localization) return;
    phone->Loading.SetSupportTexts(Game::localization->Get("READFAQ", true),
                                   Game::localization->Get("REPORTNAME", true));
}

void CloudKit::ShowLoadingScreen(float progress, bool, const std::string& tip) {
    if (host::Host* phone = TheHost()) phone->Loading.Show(progress, tip);
}

void CloudKit::PointScreenSizeCallback(float width, float height) {
    engine::Log::Info(LogCategory, "Screen point size: {} x {}", width, height);
    pointScreenWidth = width;
    pointScreenHeight = height;
}

void CloudKit::CustomURL(const std::string&, const std::vector<uint8_t>&,
                         const std::function<void(std::vector<uint8_t>)>&) {
    engine::Log::Error(LogCategory, "Not implemented on Android");
}

// Text pictures ------------------------------------------------------------------------------------------------

engine::Routine CloudKit::RenderText(std::function<void()> ask) {
    // Lives as long as the routine. Whether the routine runs to its end or is dropped halfway, its
    // destructor frees the slot, and the next text in the wait below can go on.
    TextSlot slot;
    while (textTexture || GeneratingTexture)
        co_yield std::shared_ptr<engine::Sprite>();
    // No yield lies between the end of the wait and this line, so two routines cannot both find
    // the slot free. It must also come before ask, which clears the flag when there is no phone to
    // answer.
    slot.Take();
    ask();
    co_yield std::shared_ptr<engine::Sprite>();
    // The phone renders between frames; the picture is read back at the next.
    while (GeneratingTexture && !textTexture)
        co_yield std::shared_ptr<engine::Sprite>();
    // Null when no picture came. The slot stays taken during this yield, so the picture is let go
    // only when the routine is resumed once more or destroyed.
    co_yield textTexture;
}

namespace {

// Holds one job, since one routine at a time owns the slot.
std::optional<TextJob> pendingText;

/// The phone's side of a rendering: it takes the job and answers on its next pump.
void AskPhone(TextJob job) {
    host::Host* phone = TheHost();
    if (!phone) {
        // Clearing the flag without setting a picture ends the wait in RenderText, which then
        // yields null.
        CloudKit::GeneratingTexture = false;
        return;
    }
    pendingText = std::move(job);
    phone->Queue.Post([] {
        // A routine dropped after asking leaves its posted call in the queue. If the next text is
        // asked for before that call runs, it replaces the job; the first call renders the new
        // text and the second finds nothing left to do.
        if (!pendingText) return;
        const engine::TextPixels pixels = RenderNatively(*pendingText);
        pendingText.reset();
        if (!CloudKit::GeneratingTexture) return; // the routine went meanwhile
        // The picture is set before the flag falls, in the same call, so the routine finds both
        // together when it looks again.
        CloudKit::textTexture = MakeSprite(pixels);
        CloudKit::GeneratingTexture = false;
    });
}

} // namespace

engine::Routine CloudKit::GetTextTexture(std::string text, std::string font, glm::vec4 color) {
    TextJob job;
    job.Text = std::move(text);
    job.Font = std::move(font);
    job.Colour = Opaque(color);
    // The job is captured by value because RenderText may wait many frames for the slot before it
    // calls this, long after the present function has returned. The two variants below do the
    // same.
    return RenderText([job = std::move(job)] { AskPhone(job); });
}

engine::Routine CloudKit::GetTextTexture2(std::string text, std::string font, glm::vec4 color, glm::vec4 color2,
                                          float secondSizeMod, int secondIdx) {
    TextJob job;
    job.What = TextJob::Kind::TwoPart;
    job.Text = std::move(text);
    job.Font = std::move(font);
    job.Colour = Opaque(color);
    job.SecondColour = Opaque(color2);
    job.SecondSizeMod = secondSizeMod;
    job.SecondIdx = secondIdx;
    return RenderText([job = std::move(job)] { AskPhone(job); });
}

engine::Routine CloudKit::GetTextTextureBox(std::string text, std::string font, float fontSize, int twidth, int theight,
                                            glm::vec4 color) {
    TextJob job;
    job.What = TextJob::Kind::Box;
    job.Text = std::move(text);
    job.Font = std::move(font);
    job.FontSize = fontSize;
    job.Width = twidth;
    job.Height = theight;
    job.Colour = Opaque(color);
    return RenderText([job = std::move(job)] { AskPhone(job); });
}

// System dialogs -----------------------------------------------------------------------------------------------

engine::Routine CloudKit::SystemPopup(AlertStyle style, std::string title, std::string text, std::string ok,
                                      std::string cancel, std::string thirdChoice, std::string inputPlaceHolder,
                                      std::string inputText, SystemPopupInputDelegate input, bool multilineInput) {
    // The bridge can be removed during any of the waits below, so after each one it is reached
    // through this reference and not through this.
    const engine::Ref<CloudKit> self(this);
    // Joins the line before the first yield, so CheckHasPopup already reports a dialog that has
    // yet to show.
    PopupTurn turn;
    co_yield std::optional<int>();
    // One dialog at a time: a later one waits until those before it have been answered.
    while (!turn.IsMine())
        co_yield std::optional<int>();

    host::DialogRequest request;
    request.Style = host::DialogStyle(style);
    request.Title = std::move(title);
    request.Text = std::move(text);
    request.Buttons = {std::move(ok), std::move(cancel), std::move(thirdChoice)};
    request.HasInput = bool(input);
    request.InputPlaceholder = std::move(inputPlaceHolder);
    request.InputText = std::move(inputText);
    request.MultilineInput = multilineInput;
    // Shared with the dialog's callback, which may answer after this routine has been destroyed;
    // the answer then goes to memory the callback still keeps alive.
    auto answer = std::make_shared<std::optional<host::DialogAnswer>>();
    // Raised before the dialog is shown. For a dialog with input, SystemPopupInputCallback lowers
    // it a frame after the answer, and the loop further down waits for that.
    if (CloudKit* bridge = self.Get()) bridge->WaitingForInputPopup = true;
    if (host::Host* phone = TheHost())
        phone->Dialog.Show(std::move(request), [answer](const host::DialogAnswer& given) { *answer = given; });
    else
        *answer = host::DialogAnswer{host::SystemDialog::Dismissed, {}};
    while (!answer->has_value())
        co_yield std::optional<int>();

    const host::DialogAnswer given = answer->value_or(host::DialogAnswer{});
    int result = given.Result;
    if (input && self) {
        // A dialog with a text field answers as the phone does: through the input callback, which stores the text
        // and the button a frame later and lets the dialog end.
        SystemPopupInputCallback(given.Input, given.Result);
        while (self && self->WaitingForInputPopup)
            co_yield std::optional<int>();
    }
    CloudKit* bridge = self.Get();
    if (bridge) {
        if (input) {
            input(bridge->CurrentInputString, bridge->CurrentInputResult);
        } else {
            bridge->WaitingForInputPopup = false;
            bridge->CurrentInputString = given.Input;
            bridge->CurrentInputResult = result;
        }
        // Both branches have left the button in CurrentInputResult by now, so the value yielded at
        // the end agrees with what the bridge holds.
        result = bridge->CurrentInputResult;
    } else if (input) {
        // The bridge is gone, so the answer is passed on directly, and the caller's input function
        // still hears it.
        input(given.Input, result);
    }
    co_yield std::optional<int>(result);
}

void CloudKit::SystemPopupInputCallback(const std::string& input, int confirmed) {
    engine::Log::Info(LogCategory, "System popup input text: {} confirmed: {}", input, confirmed);
    // Text and result are parameters and not captures: a coroutine keeps its parameters in its own
    // frame, while captures would die with this temporary lambda before the next frame comes.
    Schedule([](std::string text, int result) -> engine::Routine {
        co_await engine::NextFrame();
        if (CloudKit* bridge = Instance().Get()) {
            bridge->CurrentInputString = std::move(text);
            bridge->WaitingForInputPopup = false;
            bridge->CurrentInputResult = result;
        }
    }(input, confirmed));
}

bool CloudKit::CheckHasPopup() {
    const host::Host* phone = TheHost();
    // Covers both the dialogs lined up by SystemPopup and one the phone is waiting on for another
    // caller.
    return HasSystemPopup || (phone && phone->Dialog.IsWaiting());
}

// Cloud indicator ----------------------------------------------------------------------------------------------

void CloudKit::SetIndicator(Indicator state) {
    // The field changes at once, the screen a frame later. Each change schedules its own routine
    // with its own state, so a quick Processing and then Saved reach the screen in that order.
    indicator = state;
    // Screens are touched from the frame's start, never from inside a phone's answer.
    Schedule(ShowIndicator(state));
}

engine::Routine CloudKit::ShowIndicator(Indicator state) {
    co_await engine::NextFrame();
    ui::Singleton<MainUI>::DoIfNotNull(
        [state](MainUI& screen) { screen.SetCloudState(MainUI::CloudState(int(state))); });
}

// Sign-in ------------------------------------------------------------------------------------------------------

void CloudKit::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
    // A second bridge beside the registered one neither replaces the profile's link nor starts a
    // sign-in.
    if (Instance().Get() != this) return;
    profileLink = std::make_unique<ProfileCloudLink>(*this);
    ProfileCloud::SetInstance(profileLink.get());
    // The name views draw every name with the game's own fonts, which carry the emoji (none of them has a picture
    // to show); the text pictures serve whoever asks the bridge for them.
}

void CloudKit::OnFirstFrame() {
    if (Instance().Get() != this) return;
    StartCloudKit(0);
}

void CloudKit::StartCloudKit(int retryCount) {
    StartRoutine(StartCloudKitCo(retryCount));
}

engine::Routine CloudKit::StartCloudKitCo(int retryCount) {
    const engine::Ref<CloudKit> self(this);
    while (!ui::Singleton<Game>::Instance())
        co_await engine::NextFrame();
    while (!Game::gamePlayer)
        co_await engine::NextFrame();
    if (!self) co_return;
    // Runs beside the sign-in and is not waited for, so a slow push token does not hold up the
    // profile.
    StartGettingAPNToken();
    self->CheckAccount();
    while (status == Status::CHECKING)
        co_await engine::NextFrame();
    // The object may have been removed during the wait. The static status can still be read then,
    // but the calls below need the bridge itself.
    if (!self) co_return;
    if (status == Status::LOGGEDIN) {
        Game::An(Game::CloudKitEnabled, std::nullopt, true);
        self->CheckCloudkitSave();
    }
    // Done with or without a sign-in, since the races come from the game's own network and not
    // from the cloud copy.
    RequestNextRaces();
    // The retries follow at once, each a whole start-up again.
    if (retryCount > 0 && status != Status::LOGGEDIN) self->StartRoutine(self->StartCloudKitCo(retryCount - 1));
}

void CloudKit::CheckAccount() {
    SetIndicator(Indicator::Processing);
    SaveDebug("CheckAccount");
    // Set before the routine starts, because the login may settle in its first step and its result
    // must not be overwritten. Callers also wait while this value stands, so setting it late would
    // let them run past.
    status = Status::CHECKING;
    StartRoutine(AndroidLogin());
}

engine::Routine CloudKit::AndroidLogin() {
    const engine::Ref<CloudKit> self(this);
    while (!Game::gamePlayer)
        co_await engine::NextFrame();
    if (KeepsNoCloudCopy()) {
        GamePlayer& player = *Game::gamePlayer;
        // An id already stored is kept; just an empty one is filled from the device. This edition
        // then counts as logged in without asking the platform.
        if (player.CloudKitID.empty()) {
            const host::Host* phone = TheHost();
            player.CloudKitID = "device_a_" + (phone ? phone->Device.DeviceId() : std::string());
            ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
        }
        status = Status::LOGGEDIN;
        engine::Log::Info(LogCategory, "AndroidLogin:Skipping");
        co_return;
    }
    // Signed in once this run: the platform keeps the player signed in, so a new sign-in settles at once.
    if (self && self->GooglePlayServicesInited) {
        status = Status::LOGGEDIN;
        co_return;
    }
    host::Host* phone = TheHost();
    if (!phone) {
        status = Status::ERROR;
        SetIndicator(Indicator::Off);
        co_return;
    }
    engine::Log::Info(LogCategory, "AndroidLogin:Starting");
    engine::Log::Info(LogCategory, "AndroidLogin:Waiting SocialActive");
    engine::Log::Info(LogCategory, "AndroidLogin:SocialActive Done");
    // Shared with the callback for the same reason as a dialog's answer: it may come after this
    // routine is gone.
    auto answer = std::make_shared<std::optional<std::pair<bool, std::string>>>();
    phone->Account.SignIn([answer](bool success, const std::string& message) { *answer = {success, message}; });
    while (!answer->has_value())
        co_await engine::NextFrame();
    const auto [success, message] = answer->value_or(std::pair<bool, std::string>());
    if (success)
        engine::Log::Info(LogCategory, "AndroidLogin: true {}", message);
    else
        engine::Log::Warning(LogCategory, "AndroidLogin: false {}", message);
    if (success) {
        // Set on success alone, so a failed sign-in is asked for again by the next call, while
        // after a success AndroidLogin settles without the platform.
        if (CloudKit* bridge = self.Get()) bridge->GooglePlayServicesInited = true;
        status = Status::LOGGEDIN;
    } else {
        SetIndicator(Indicator::Off);
        status = Status::ERROR;
    }
}

engine::Routine CloudKit::AndroidRetry() {
    if (KeepsNoCloudCopy()) co_return;
    const engine::Ref<CloudKit> self(this);
    SetIndicator(Indicator::Off);
    status = Status::ERROR;
    engine::Log::Info(LogCategory, "AndroidLogin:Retrying");
    // Puts the status to CHECKING before it returns, so the loop below does wait for the new
    // result.
    CheckAccount();
    while (status == Status::CHECKING)
        co_await engine::NextFrame();
    // The load after a retry does not retry again: a cloud that keeps failing leaves the indicator off.
    if (status == Status::LOGGEDIN)
        if (CloudKit* bridge = self.Get()) bridge->CheckCloudkitSave(true);
}

std::string CloudKit::AndroidUserId() {
    if (KeepsNoCloudCopy()) return {};
    const host::Host* phone = TheHost();
    if (!phone || !phone->Account.IsSignedIn()) return {};
    // The prefix and the platform's id make the account id: player 123 becomes gp_123. An empty
    // result means no account, and callers must expect it.
    return AccountPrefix + phone->Account.UserId();
}

void CloudKit::CheckAccountCallback(int result) {
    if (!Instance()) {
        engine::Log::Info(LogCategory, "Callback from CloudKit, but behaviour is missing!");
        return;
    }
    // Translates the platform's codes: 1 is logged in, 2 restricted, 3 no account, and 0 and -1 an
    // error. Each case but the first turns the indicator off. An unknown code is logged and leaves
    // the status as it was.
    switch (result) {
    case 1:
        status = Status::LOGGEDIN;
        break;
    case 2:
        SetIndicator(Indicator::Off);
        status = Status::RESTRICTED;
        break;
    case 3:
        SetIndicator(Indicator::Off);
        status = Status::NOACCOUNT;
        break;
    case -1:
    case 0:
        status = Status::ERROR;
        SetIndicator(Indicator::Off);
        break;
    default:
        engine::Log::Info(LogCategory, "Unknown account result = {}", result);
        break;
    }
    engine::Log::Info(LogCategory, "Check Account result = {}", int(status));
}

// Cloud load ---------------------------------------------------------------------------------------------------

void CloudKit::CheckCloudkitSave(bool afterRetry) {
    if (KeepsNoCloudCopy() || ProcessingSave) return;
    ProcessingSave = true;
    TriedToLoadProfile = true;
    SaveDebug("Started checking cloudkit save");
    SetIndicator(Indicator::Processing);
    host::Host* phone = TheHost();
    const std::string account = AndroidUserId();
    const engine::Ref<CloudKit> self(this);
    // The order matters: the callback clears ProcessingSave first, because the retry ends in
    // CheckCloudkitSave, which returns at once while the flag is set. A load that is itself a
    // retry starts no further one, which bounds the chain at two loads.
    auto fail = [self, account, afterRetry] {
        LoadPlayerProfileCallback(-1, 0, account, nullptr);
        if (CloudKit* bridge = self.Get(); bridge && !afterRetry) bridge->StartRoutine(bridge->AndroidRetry());
    };
    if (!phone) {
        fail();
        return;
    }
    phone->SavedGames.List([fail, account](bool listed, const std::vector<host::SavedGame>& games) {
        // A failed listing is kept apart from a listing without the save. The first counts as an
        // error and is tried again; the second means a new player, which a lost connection must
        // not be mistaken for.
        if (!listed) {
            fail();
            return;
        }
        const bool found = std::any_of(games.begin(), games.end(),
                                       [](const host::SavedGame& game) { return game.Name == AndroidFilename; });
        host::Host* reached = TheHost();
        if (!found || !reached) {
            LoadPlayerProfileCallback(-2, 0, account, nullptr);
            return;
        }
        for (const host::SavedGame& game : games) {
            if (game.Name != AndroidFilename) continue;
            // List, open and read each answer in a callback of their own, so the steps are nested,
            // and the host is looked up again before it is used in the next one.
            reached->SavedGames.Open(game.Name, [fail, account](bool opened, const host::SavedGame& open) {
                host::Host* again = TheHost();
                if (!opened || !again) {
                    fail();
                    return;
                }
                again->SavedGames.Read(open, [fail, account](bool read, const std::vector<uint8_t>& data) {
                    if (!read) {
                        fail();
                        return;
                    }
                    LoadPlayerProfileCallback(0, int(data.size()), account, data.data());
                });
            });
        }
    });
}

void CloudKit::LoadPlayerProfileCallback(int result, int length, const std::string& cloudID, const uint8_t* data) {
    if (!Instance()) {
        engine::Log::Info(LogCategory, "Callback from CloudKit, but behaviour is missing!");
        ProcessingSave = false;
        return;
    }
    // A result of 0 is a loaded save, -2 means none was found, and anything else is a failure.
    if (result == 0) {
        engine::Log::Info(LogCategory, "Loaded player profile from CK = 0 length {}", length);
        std::vector<uint8_t> copy;
        // The bytes belong to the caller and are copied, because the merge runs a frame later,
        // when the pointer may no longer be valid. A null pointer or a length of zero gives an
        // empty copy, which is still passed on.
        if (data && length > 0) copy.assign(data, data + length);
        // Stays set until the copy has been applied.
        Schedule(ProcessCloudKitSave(std::move(copy), cloudID));
        return;
    }
    if (result == -2) {
        engine::Log::Info(LogCategory, "Save not found in cloud, probably new player.");
        Schedule(ProcessNewPlayer(cloudID));
    } else {
        engine::Log::Info(LogCategory, "Problem loading player profile from cloud {} {}", result, length);
        SetIndicator(Indicator::Off);
    }
    // Reached for a new player and for a failure. A loaded save has returned above, and
    // ProcessCloudKitSave clears the flag once the merge is done.
    ProcessingSave = false;
}

engine::Routine CloudKit::ProcessCloudKitSave(std::vector<uint8_t> data, std::string cloudID) {
    co_await engine::NextFrame();
    ui::Singleton<Game>::DoIfNotNull([&](Game&) {
        if (!Game::gamePlayer) return;
        cloudmerge::ProcessCloudKitSave(data, cloudID, [] { neighbours::LoadMetaScene(); });
    });
    // Outside the block above, so the flag falls even when the hub or the player has gone and
    // nothing was merged.
    ProcessingSave = false;
    // The servers learn the player's own record again until they have confirmed its access token.
    if (Game::gamePlayer && !Game::gamePlayer->AccessTokenConfirmed && Game::UpdateOwnFriendEntry)
        Game::UpdateOwnFriendEntry();
}

engine::Routine CloudKit::ProcessNewPlayer(std::string cloudID) {
    co_await engine::NextFrame();
    ui::Singleton<Game>::DoIfNotNull([&](Game&) {
        if (!Game::gamePlayer) return;
        cloudmerge::ProcessNewPlayer(cloudID, [] { neighbours::LoadMetaScene(); });
    });
    RequestNextRaces();
    ProcessingSave = false;
}

// Cloud write --------------------------------------------------------------------------------------------------

void CloudKit::SavePlayerProfile(std::vector<uint8_t> blob, const std::function<void(bool stored)>& done) {
    host::Host* phone = TheHost();
    if (!phone || KeepsNoCloudCopy() || status != Status::LOGGEDIN) {
        // Dropped without a word; the next change of the profile pushes again. Answered later, as every cloud call.
        if (phone)
            phone->Queue.Post([done] {
                if (done) done(false);
            });
        else if (done)
            done(false);
        return;
    }
    ProcessingSave = true;
    SetIndicator(Indicator::Processing);
    const engine::Ref<CloudKit> self(this);
    auto fail = [self, done] {
        // Cleared before the retry for the same reason as in a failed load. The retry signs in and
        // then loads the cloud copy; it does not send this blob again, so done reports false.
        ProcessingSave = false;
        if (CloudKit* bridge = self.Get()) bridge->StartRoutine(bridge->AndroidRetry());
        if (done) done(false);
    };
    host::SavedGameChange change;
    change.Description = "Saved game at " + engine::Date::Now().ToText();
    // The played time is the age of the profile and not time at the wheel: one created two days
    // ago gives 172,800,000 milliseconds. A creation date ahead of the clock gives 0, and one that
    // cannot be read leaves the field at its default.
    if (const GamePlayer* player = Game::gamePlayer.get())
        if (const std::optional<engine::Date> created = engine::Date::FromBinary(player->ProfileCreation))
            change.PlayedMilliseconds = std::max<int64_t>(0, (engine::Date::Now().Ticks() - created->Ticks()) /
                                                                 engine::Date::TicksPerMillisecond);
    phone->SavedGames.Open(AndroidFilename, [blob = std::move(blob), change, fail,
                                             done](bool opened, const host::SavedGame& game) mutable {
        // The callback is mutable so that the blob can be moved on into Commit; in a const one the
        // move would quietly become a copy.
        host::Host* reached = TheHost();
        if (!opened || !reached) {
            fail();
            return;
        }
        reached->SavedGames.Commit(game, change, std::move(blob), [fail, done](bool stored, const host::SavedGame&) {
            if (!stored) {
                fail();
                return;
            }
            // The corrected clock in milliseconds from the local epoch.
            const engine::Date now = Game::CorrectedNow();
            const int64_t milliseconds =
                (now.Ticks() - engine::Date::UnixEpochTicks) / engine::Date::TicksPerMillisecond;
            SavePlayerProfileCallback(milliseconds, 1);
            engine::Log::Info(LogCategory, "Profile saved to cloud.");
            // By now ProcessingSave has been cleared, so done may start a load or another write.
            // The indicator and the server time follow a frame later.
            if (done) done(true);
        });
    });
}

void CloudKit::SavePlayerProfileCallback(int64_t timestamp, int local) {
    if (local == -1) {
        SetIndicator(Indicator::Off);
        return;
    }
    SaveDebug("Save to cloud successful");
    Schedule(SavePlayerProfileSuccessful(timestamp, local));
    ProcessingSave = false;
}

engine::Routine CloudKit::SavePlayerProfileSuccessful(int64_t timestamp, int local) {
    co_await engine::NextFrame();
    SetIndicator(Indicator::Saved);
    // The time taken when the write succeeded is handed on, not the time of this later frame.
    ui::Singleton<Game>::DoIfNotNull([&](Game& hub) { hub.SetServerTime(timestamp, local); });
}

// Push token ---------------------------------------------------------------------------------------------------

void CloudKit::StartGettingAPNToken() {
    // The routine is started on the hub, not on the bridge, and so does not hang on the bridge's
    // own routines.
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.StartRoutine(GetAndroidNotificationToken()); });
}

engine::Routine CloudKit::GetAndroidNotificationToken() {
    if (KeepsNoCloudCopy()) co_return;
    host::Host* phone = TheHost();
    if (!phone) co_return;
    phone->Notifications.RequestToken();
    while (true) {
        phone = TheHost();
        if (!phone) co_return;
        // Read before the frame's wait, so the loop ends one frame after the token is first seen
        // ready. The host is fetched anew on each turn, and the routine gives up when it has gone.
        const bool done = phone->Notifications.IsTokenReady();
        co_await engine::NextFrame();
        if (done) break;
    }
    if (host::Host* again = TheHost()) {
        Game::APNDeviceToken(again->Notifications.Token());
        // The phone's push delivery brings the servers' notices from now on; the challenge page takes them.
        again->Push.Listen(GameNetwork::PushServiceAddress());
    }
}

void CloudKit::OnRemoved() {
    // Unregisters before destroying, so ProfileCloud is not left with a dangling pointer. If
    // something else has been registered in the meantime, that registration stays.
    if (profileLink && ProfileCloud::Instance() == profileLink.get()) {
        ProfileCloud::SetInstance(nullptr);
        profileLink.reset();
    }
    ui::MPBehaviour<>::OnRemoved();
}

void CloudKit::RequestNextRaces() {
    GamePlayer* player = Game::gamePlayer.get();
    // Without a player there is no league to ask for, and a preload count of zero or less switches
    // the requests off.
    if (!player || Game::CloudRacePreload <= 0) return;
    const schema::MetaGame::League league = player->League();
    const int first = player->Race();
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) {
        // One message for each race, beginning with the player's current one: at race 7 with a
        // preload of 3, races 7, 8 and 9 are requested. All carry the league read above.
        for (int race = first; race < first + Game::CloudRacePreload; ++race) {
            auto message =
                std::make_shared<GameMessage>(GameMessage::Type::LeagueRace, nullptr, Game::ReliableLeagueRaceRequest,
                                              GameMessage::TransportMode::Any);
            GameMessage::GetLeagueRaces(*message, league, race);
            network.SendMessage(std::move(message), false);
        }
    });
}

void CloudKit::RegisterCarReplay(const CarRecordSave& record) {
    // A profile that failed its integrity check uploads nothing while the protection is on.
    if (Game::gamePlayer && Game::ReplayUploadProtection && !Game::gamePlayer->InControl) return;
    ui::Singleton<GameNetwork>::DoIfNotNull([&](GameNetwork& network) {
        auto message =
            std::make_shared<GameMessage>(GameMessage::Type::Ok, nullptr, true, GameMessage::TransportMode::Any);
        GameMessage::LeagueRace(*message, record);
        network.SendMessage(std::move(message), false);
    });
}
