/*
 * Runs the leaderboard popup: it picks a board, fetches its rows, lays them out among their
 * headings and lets the player register a unique name for a chest. `Mode`, `SubMode` and the
 * running fetch `mrm` steer nearly everything, so a change of board cancels the fetch before it
 * sets the other two. Server rows go from `GetData` into the fetch's result map, then through
 * `ApplyDataList` to `AssignItems`; the friends board is built from the profile instead.
 * Registration is a routine that spans many frames, so it looks up the profile and the popup again
 * after its waits.
 */
#include "social/PopupLeaderboard.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "host/Platform.h"
#include "meta/MainUI.h"
#include "meta/PopupRevealCard.h"
#include "model/Chest.h"
#include "model/FriendData.h"
#include "net/CloudKit.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "net/MultiResponseMessage.h"
#include "social/LeaderboardItem.h"
#include "social/PopupFriendList.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"
#include "ui/StringLists.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

COMPONENT(LeaderboardTab, BASE(ui::MPBehaviour<>), FIELDS(Highlight, Label), HANDLERS(OnClick));
COMPONENT(PopupLeaderboard, BASE(ui::MPBehaviour<>),
          FIELDS(popup, RegisterUniqueNameGroup, RegisterUniqueNameDesc, ChestIcon, RegisterObject, ProcessingText,
                 GetChestButton, Loading, ServerNote, Tabs),
          HANDLERS(SelectNormal, SelectFriends, OnRegisterUniqueName, OnClose, RetryServer));

// Offered without any announcement, in this order; `AdditionalBoards` drops "prevseasons" on
// Android.
const std::vector<std::string> PopupLeaderboard::InternalAdditionalLeaderboards = {"local", "prevseasons",
                                                                                   "trophyhunt"};
// An announced board gets a tab only if it is named here too.
const std::vector<std::string> PopupLeaderboard::SupportedAdditionalLeaderboards = {"special"};

// Some provinces are listed under two codes, such as HA and HEN, which both give 豫. A code that is
// absent makes the local tab fall back to a label without a region.
const std::map<std::string, std::string> LeaderboardTab::Provinces = {
    {"AH", "皖"}, {"BJ", "京"},  {"CQ", "渝"},  {"FJ", "闽"},  {"GD", "粤"}, {"GS", "甘"},  {"GX", "桂"}, {"GZ", "贵"},
    {"HA", "豫"}, {"HEN", "豫"}, {"HB", "鄂"},  {"HUB", "鄂"}, {"HE", "冀"}, {"HEB", "冀"}, {"HI", "琼"}, {"HK", "港"},
    {"HL", "黑"}, {"HN", "湘"},  {"HUN", "湘"}, {"JL", "吉"},  {"JS", "苏"}, {"JX", "赣"},  {"LN", "辽"}, {"MO", "澳"},
    {"NM", "蒙"}, {"NX", "宁"},  {"QH", "青"},  {"SC", "川"},  {"SD", "鲁"}, {"SH", "沪"},  {"SN", "陕"}, {"SAA", "陕"},
    {"SX", "晋"}, {"SAX", "晋"}, {"TJ", "津"},  {"TW", "台"},  {"XJ", "新"}, {"XZ", "藏"},  {"YN", "云"}, {"ZJ", "浙"},
};

namespace {

using Row = PopupLeaderboard::Row;
using Board = MultiResponseMessage<std::shared_ptr<Row>>;

// These two must stay equal to their entries in `InternalAdditionalLeaderboards`, since tabs and
// requests recognise the boards by comparing the strings.
constexpr const char* LocalBoard = "local";
constexpr const char* PreviousSeasonsBoard = "prevseasons";
/// The text the fixed global tab shows in the Chinese edition.
constexpr const char* NationalLabel = "全国";
/// A positive dialog answer is its confirming button.
constexpr int Confirmed = 1;

} // namespace

// ---- Tabs ----

void LeaderboardTab::Assign(std::string board) {
    ui::MPBehaviour<std::string>::Assign(board);
    // Additional tabs set their own highlight here, as the popup's `Assign` handles only the fixed
    // ones. Both mode and board must match, because `SubMode` keeps its last board after a switch
    // to the global or friends board.
    if (PopupLeaderboard* popup = ui::Singleton<PopupLeaderboard>::Instance().Get())
        ui::Show(Highlight, popup->Mode == LeaderboardMode::ADDITIONAL && popup->SubMode == board);
    // The text key comes from the board's id: "local" reads `LB_LOCAL`, so a new board needs a
    // text under such a key.
    std::string label = ui::Localized("LB_" + engine::ToUpper(board));
    if (board == LocalBoard) {
        std::string region = CloudKit::GetLocaleCountry();
        if (Game::settings().CNVersion) {
            // With the region HA, a text like "X({0})" ends up as "X(豫)".
            if (const auto found = Provinces.find(region); found != Provinces.end()) {
                region = found->second;
            } else {
                // With no sign for the region, the brackets go first and then the three characters
                // of the placeholder, so "X({0})" becomes "X". The region is emptied as well,
                // which skips the formatting below.
                std::erase_if(label, [](char c) { return c == '(' || c == ')'; });
                if (const size_t at = label.find("{0}"); at != std::string::npos) label.erase(at, 3);
                region.clear();
            }
        }
        if (!region.empty()) label = engine::Format(label, region);
    }
    ui::SetText(Label, label);
}

void LeaderboardTab::OnClick() {
    const std::optional<std::string> board = AssignedTo();
    if (!board) return;
    ui::Singleton<PopupLeaderboard>::DoIfNotNull([&](PopupLeaderboard& popup) { popup.SelectAdditional(*board); });
}

// ---- The popup ----

std::vector<std::string> PopupLeaderboard::AdditionalBoards() {
    // Starts from a copy of the built-in boards and adds the announced ones that are supported. If
    // "special" and an unknown id are announced, only "special" is added; with no announcement the
    // built-in boards stand alone.
    std::vector<std::string> boards = InternalAdditionalLeaderboards;
    if (const std::shared_ptr<ui::StringList>& announced = Game::AdditionalLeaderboards)
        for (const std::string& board : announced->list)
            if (std::ranges::find(SupportedAdditionalLeaderboards, board) != SupportedAdditionalLeaderboards.end())
                boards.push_back(board);
    // The phone's store keeps no earlier seasons on Android.
    if (host::Platform::IsAndroid()) std::erase(boards, PreviousSeasonsBoard);
    return boards;
}

// Takes the handler for leaderboard replies off the network client, if there still is one, when
// the popup is removed.
void PopupLeaderboard::OnRemoved() {
    ui::MPBehaviour<GamePlayer>::OnRemoved();
    if (GameNetwork* network = GameNetwork::Instance().Get())
        network->UnRegisterHadler(GameMessage::Type::LeaderboardResultNew);
}

void PopupLeaderboard::OnFrame() {
    // Compares with what the note last showed, so the objects are switched only on a change and
    // not every frame.
    if (ServerNoteWanted() != shownOutOfReach) ShowServerNote();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // From here on the frame serves the player's own record: it is sent until `HasUpdatedOwnData`
    // is set, and only for a profile with an account id. An upload already on its way is waited
    // for rather than doubled.
    if (!player || !GameNetwork::Instance() || player->CloudKitID.empty() || player->HasUpdatedOwnData) return;
    if (PopupFriendList::UpdatingOwnData()) return;
    // A refused upload leaves the flag down: the next one waits, or it would go out every frame.
    const double now = engine::Time::RealTimeSinceStartup();
    if (now < UploadPausedUntil) return;
    UploadPausedUntil = now + RefusedUploadPause;
    PopupFriendList::UpdateOwnData();
}

// Picks one of three states. A player with a unique name sees neither the offer nor the notice.
// Without one, a league at or above the unlock gets the offer, with either the button or the
// processing text; a lower league gets the notice naming the league needed, on the normal board
// only.
void PopupLeaderboard::ShowRegistration(const GamePlayer& player) {
    const bool boardMode = Mode == LeaderboardMode::NORMAL || Mode == LeaderboardMode::ADDITIONAL;
    const schema::MetaGame::League league = const_cast<GamePlayer&>(player).League();
    const schema::MetaGame::League unlock = Game::settings().LeaderboardUnlock;
    const bool offered = league >= unlock && !player.IsUniqueName && boardMode;
    ui::Show(RegisterObject, offered);
    ui::Show(ProcessingText, offered && ProcessingUniqueName);
    ui::Show(GetChestButton, offered && !ProcessingUniqueName);
    ui::Show(RegisterUniqueNameGroup, !player.IsUniqueName && league < unlock && Mode == LeaderboardMode::NORMAL);
    // The league's value counts from zero and the text from one: an unlock value of 4 is shown as
    // league 5.
    ui::SetText(RegisterUniqueNameDesc,
                engine::Format(ui::Localized("LEADERBOARDLOCKED_LEAGUE"),
                               engine::Format(ui::Localized("LEAGUENUMBER_0NUMBER"), int(unlock) + 1)));
    // The sprite is looked up by the name of the chest's enum value, so the art has to use the
    // same names; a value without a name falls back to "Free".
    ui::SetSpriteFrom(ChestIcon, Game::packArt,
                      boost::describe::enum_to_string(Game::settings().LeaderboardChest, "Free"));
}

// Builds the friends board from the profile alone, the player included, so it has at least one row
// even with an empty friend list.
std::vector<std::shared_ptr<Row>> PopupLeaderboard::FriendRows(const GamePlayer& player) const {
    std::vector<std::shared_ptr<Row>> rows;
    auto own = std::make_shared<Row>();
    own->isMe = true;
    own->name = player.Name;
    own->plate = player.Plate;
    own->hasCar = false;
    own->score = player.Trophies;
    rows.push_back(own);
    for (const std::shared_ptr<FriendData>& friendData : player.FriendList) {
        if (!friendData) continue;
        auto row = std::make_shared<Row>();
        row->userID = friendData->userID;
        row->name = friendData->name;
        row->plate = friendData->plate;
        row->hasCar = false;
        row->score = friendData->leagueScore;
        rows.push_back(row);
    }
    // The sort is stable and the player was put in first, so the player leads a tie. With an own
    // score of 300 and friends at 500 and 300, the order is the first friend, the player, the
    // second friend, with ids 1, 2 and 3.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->score > b->score; });
    for (size_t index = 0; index < rows.size(); ++index)
        rows[index]->Id = int32_t(index) + 1;
    return rows;
}

void PopupLeaderboard::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf) return;
    GamePlayer& player = *conf;
    if (Game::settings().CNVersion && !Tabs.empty() && Tabs.front()) ui::SetText(Tabs.front()->Label, NationalLabel);
    ShowRegistration(player);
    AssignSubArray<std::string, LeaderboardTab>(AdditionalBoards(), AdditionalTabs, 3);

    // The delegates hold a reference that they check on each call, since they may run after the
    // popup is gone.
    engine::Ref<PopupLeaderboard> self(this);
    popup.ShowDelegate = [self] {
        PopupLeaderboard* alive = self.Get();
        if (!alive) return;
        alive->ClearItems();
        ui::Show(alive->RegisterObject, true);
        alive->ShowRegistration(*Game::gamePlayer);
        // The friends board is built here, not fetched: emptied by the show, it stood blank when opened on it.
        if (alive->Mode == LeaderboardMode::FRIENDS)
            alive->AssignItems(alive->FriendRows(*Game::gamePlayer));
        else
            alive->GetData();
    };
    popup.HideDelegate = [self] {
        if (PopupLeaderboard* alive = self.Get()) ui::Show(alive->RegisterObject, false);
    };

    // Shows the friends the profile has now and asks for a fresh list at the same time, so the
    // board is not blank while that fetch runs.
    if (Mode == LeaderboardMode::FRIENDS) {
        ui::Show(Loading, false);
        AssignItems(FriendRows(player));
        ui::Singleton<PopupFriendList>::DoIfNotNull([](PopupFriendList& list) { list.UpdateFriends(); });
    }
    // Shows again what a running fetch has brought so far. It does nothing on the friends board or
    // with no fetch.
    ApplyDataList(true);
    // The fixed tabs must stand in the order of the `LeaderboardMode` values, because the index is
    // compared with the mode. In `ADDITIONAL` mode the highlight belongs to the tab of the board
    // itself.
    for (size_t index = 0; index < Tabs.size(); ++index)
        if (LeaderboardTab* tab = Tabs[index].Get()) ui::Show(tab->Highlight, int(index) == int(Mode));
}

// Starts a fetch for the current board unless one is active. That one keeps running even if it is
// for another board, which is why the `Select` methods cancel first. The spinner appears only with
// no rows on screen, so a refresh leaves the old rows visible.
void PopupLeaderboard::GetData() {
    if (items.empty()) ui::Show(Loading, true);
    if (mrm && mrm->IsActive()) return;
    engine::Ref<PopupLeaderboard> self(this);
    // Mode and board are copied, so that a request built later still asks for the board the fetch
    // was started for.
    const LeaderboardMode mode = Mode;
    const std::string board = SubMode;
    auto creator = [mode, board](GameMessage& message, const std::vector<uint16_t>* missing) {
        if (mode != LeaderboardMode::ADDITIONAL) return GameMessage::GetLeaderboardNew(message, missing);
        // Only the local board needs a parameter, the player's country; the others send an empty
        // one.
        const std::string parameter = board == LocalBoard ? CloudKit::GetLocaleCountry() : "";
        GameMessage::GetLeaderboardSpecial(message, board, parameter, missing);
    };
    // Runs for each row that comes in: turns it into a `Row` and hands it back with its position
    // and the total count, by which the fetch can tell what is still missing.
    auto processor = [self](const std::vector<uint8_t>& reply) {
        const GameMessage::LeaderboardRow read = GameMessage::LeaderboardResultNew(reply);
        auto row = std::make_shared<Row>();
        // Positions arrive counted from zero, ids count from one: position 0 becomes id 1.
        row->Id = read.position + 1;
        row->name = read.name;
        row->plate = read.plate;
        row->car = read.car;
        row->level = read.level;
        row->score = read.score;
        row->uad = read.appearance;
        const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
        // A reply is matched to the player by name, which means something only once that name is
        // registered as unique. Otherwise a namesake's row would be marked as the player's own.
        row->isMe = player && player->IsUniqueName && read.name == player->Name;
        if (PopupLeaderboard* alive = self.Get()) alive->ApplyDataList(true);
        // Positions are single bytes: a larger count could never be whole.
        return MRMCid<std::shared_ptr<Row>>{read.position, std::min(read.rowCount, MaxRows), row};
    };
    // The last pass may not be skipped, or rows that came in just after the previous one would
    // never be shown. It has to run before `mrm` is cleared, because it reads the rows from there.
    mrm = Board::Start(GameMessage::Type::LeaderboardResultNew, creator, processor, [self] {
        PopupLeaderboard* alive = self.Get();
        if (!alive) return;
        alive->ApplyDataList(false);
        alive->mrm = nullptr;
    });
}

// Shows the rows received so far. A skippable call, made for each arriving row, does nothing
// within `ApplyEveryFrames` frames of the last pass, which spares a rebuild of the whole list per
// row.
void PopupLeaderboard::ApplyDataList(bool skippable) {
    if (IsDestroyed() || !mrm) return;
    const int32_t frame = int32_t(engine::Time::FrameCount());
    if (skippable && frame - LastApplyFrame < ApplyEveryFrames) return;
    // Noted before the checks below, so a pass that ends without showing anything also starts the
    // wait anew.
    LastApplyFrame = frame;
    std::vector<std::shared_ptr<Row>> rows;
    for (const auto& [id, row] : mrm->resultMap)
        if (row) rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
    // The top of the board must be without gaps before anything is shown, since replies can arrive
    // in any order. With `CompleteTop` at 3 or more, ids 1, 2 and 4 stop here, because the third
    // row is not id 3; a gap further down is accepted.
    for (size_t index = 0; index < std::min(CompleteTop, rows.size()); ++index)
        if (rows[index]->Id != int32_t(index) + 1) return;
    if (rows.empty() || Mode == LeaderboardMode::FRIENDS) return;
    ui::Show(Loading, false);
    AssignItems(rows);
}

// Splits the rows into players and headings, which have separate views, and then orders the views
// by id. The rows must come in sorted by id, as both callers that pass rows ensure.
void PopupLeaderboard::AssignItems(const std::vector<std::shared_ptr<Row>>& rows) {
    std::vector<std::shared_ptr<Row>> players;
    std::vector<std::shared_ptr<LeaderboardSeparatorData>> headings;
    // The id of the last heading passed, or 0 before the first. If a heading has id 4, the players
    // with ids 5 and 6 get the base 4, so their distance from it, 1 and 2, counts within the
    // section.
    int32_t base = 0;
    for (const std::shared_ptr<Row>& row : rows) {
        if (row->IsSeparator()) {
            headings.push_back(std::make_shared<LeaderboardSeparatorData>(row->Id, row->name));
            base = row->Id;
            continue;
        }
        row->BaseId = base;
        players.push_back(row);
    }
    AssignSubArray<LeaderboardData<>, LeaderboardItem>(
        std::vector<std::shared_ptr<LeaderboardData<>>>(players.begin(), players.end()), items, 0);
    AssignSubArray<LeaderboardSeparatorData, LeaderboardSeparator>(headings, separators, 0);
    // Rows and headings interleave by their server positions.
    for (auto view = items.rbegin(); view != items.rend(); ++view)
        if (LeaderboardItem* item = view->Get())
            if (const std::shared_ptr<LeaderboardData<>> row = item->AssignedTo())
                item->GetObject().SetSiblingIndex(row->Id - 1);
    for (const engine::Ref<LeaderboardSeparator>& view : separators)
        if (LeaderboardSeparator* heading = view.Get())
            if (const auto data = heading->AssignedTo()) heading->GetObject().SetSiblingIndex(data->id - 1);
}

void PopupLeaderboard::ClearItems() {
    AssignSubArray<LeaderboardData<>, LeaderboardItem>({}, items, 0);
    AssignSubArray<LeaderboardSeparatorData, LeaderboardSeparator>({}, separators, 0);
}

// True only while a server board is awaited, nothing is on screen and no server can be reached.
// Rows that are already shown stay without the note.
bool PopupLeaderboard::ServerNoteWanted() const {
    return Mode != LeaderboardMode::FRIENDS && IsLoading() && items.empty() && PopupFriendList::ServerOutOfReach();
}

void PopupLeaderboard::ShowServerNote() {
    shownOutOfReach = ServerNoteWanted();
    ui::Show(ServerNote, shownOutOfReach);
    // While the board is still on its way the spinner stands for it, unless the note says why nothing comes.
    if (Mode != LeaderboardMode::FRIENDS && IsLoading() && items.empty()) ui::Show(Loading, !shownOutOfReach);
}

void PopupLeaderboard::RetryServer() {
    // As on coming back from the background: the search starts over, and the queued request goes once it succeeds.
    if (GameNetwork* network = GameNetwork::Instance().Get()) network->Restart(true);
    // A fetch that is still waiting is kept; only when there is none does a new one start.
    if (!IsLoading()) GetData();
    ShowServerNote();
}

void PopupLeaderboard::CancelLoading() {
    // Its finished action clears `mrm`.
    if (const std::shared_ptr<Board> running = mrm) running->Cancel();
}

// Changes to the global board. If `mrm` is still set after the cancel, the switch is given up,
// since `GetData` could not start a second fetch and late rows of the old board would land in the
// new one.
void PopupLeaderboard::SelectNormal() {
    if (Mode == LeaderboardMode::NORMAL) return;
    CancelLoading();
    if (mrm) return;
    // The old rows go before `GetData`, which shows the spinner only for an empty list.
    AssignItems({});
    Mode = LeaderboardMode::NORMAL;
    GetData();
    ClearItems();
    ReAssign();
}

// Needs no `GetData`: the rows are built from the profile when the popup is assigned in this mode.
void PopupLeaderboard::SelectFriends() {
    if (Mode == LeaderboardMode::FRIENDS) return;
    CancelLoading();
    if (mrm) return;
    Mode = LeaderboardMode::FRIENDS;
    ClearItems();
    ReAssign();
}

void PopupLeaderboard::SelectAdditional(const std::string& board) {
    // The mode alone is not enough here, as several boards share `ADDITIONAL`; a second tap on the
    // same one is ignored.
    if (Mode == LeaderboardMode::ADDITIONAL && SubMode == board) return;
    CancelLoading();
    if (IsLoading()) return;
    AssignItems({});
    Mode = LeaderboardMode::ADDITIONAL;
    // Must be set before `GetData`, which copies the board into its request.
    SubMode = board;
    GetData();
    ReAssign();
}

void PopupLeaderboard::OnRegisterUniqueName() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    // Without an account id no name can be registered, so the main screen deals with the missing
    // cloud sign-in instead.
    if (player->CloudKitID.empty()) {
        ui::Singleton<MainUI>::DoIfNotNull([](MainUI& screen) { screen.OnCloudSaveOff(); });
        return;
    }
    StartRoutine(RegisterUniqueName(Self(), false));
}

void PopupLeaderboard::OnClose() {
    PopupSystem::HideAllPopupsEverywhere();
}

bool PopupLeaderboard::IsShown() const {
    return popup.canvas && popup.canvas->Enabled();
}

namespace {

/// Asks the servers to take `name` and waits for their answer.
engine::Routine AskForName(std::string name, std::shared_ptr<std::optional<bool>> answer) {
    // The callback writes into a shared value that stays alive even if this routine ends first. It
    // is empty until the servers answer, which sets a refusal apart from no answer yet.
    PopupFriendList::TryChangeOwnName(name, [answer](bool taken) { *answer = taken; });
    while (!answer->has_value())
        co_await engine::NextFrame{};
}

/// The native name dialog: answers the confirming button's press in `confirmed` and the cut, non-empty name.
engine::Routine AskPlayerForName(std::string current, std::shared_ptr<std::string> wanted,
                                 std::shared_ptr<bool> confirmed) {
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) co_return;
    engine::Routine dialog = bridge->SystemPopup(
        CloudKit::InformationalAlertStyle, ui::Localized("CHANGENAME_TITLE"), "", ui::Localized("LEADERBOARDCHECK"),
        ui::Localized("POPUP_CANCEL"), "",
        engine::Format(ui::Localized("CHANGENAME_DESC_0MAXLENGTH"), GamePlayer::MaxNameLength), current,
        [wanted](const std::string& input, int&) {
            // Cut by visible characters rather than bytes, so a Chinese character or a composed
            // emoji is never split. Empty input leaves `wanted` at the name it had before.
            const std::string cut = engine::FirstGraphemes(input, GamePlayer::MaxNameLength);
            if (!cut.empty()) *wanted = cut;
        },
        false);
    while (dialog.Step()) {
        if (const auto answer = dialog.Value<std::optional<int>>(); answer && *answer)
            *confirmed = **answer >= Confirmed;
        co_await engine::NextFrame{};
    }
    // Read once more after the loop, because the dialog's last step can deliver the answer and end
    // the routine together.
    if (const auto answer = dialog.Value<std::optional<int>>(); answer && *answer) *confirmed = **answer >= Confirmed;
}

engine::Routine WarnNameTaken() {
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) co_return;
    engine::Routine dialog = bridge->SystemPopup(CloudKit::WarningAlertStyle, ui::Localized("CHANGENAME_TITLE"),
                                                 ui::Localized("LEADERBOARDNAMEALREADYTAKEN"), ui::Localized("CLOSE"),
                                                 "", "", "", "", nullptr, false);
    while (dialog.Step())
        co_await engine::NextFrame{};
}

// Closes the popups before it opens the chest, as the reverse order would close the reveal as
// well.
void PayRegistrationChest() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    PopupSystem::HideAllPopupsEverywhere();
    PopupRevealCard::OpenAndReveal(Game::settings().LeaderboardChest, player->League());
}

} // namespace

// Registers a unique name in up to two attempts. The first asks for the present name without a
// dialog; if that is refused, the player is asked for another. With `justChangeName` the first
// attempt is left out and no chest is paid.
engine::Routine PopupLeaderboard::RegisterUniqueName(engine::Ref<PopupLeaderboard> self, bool justChangeName) {
    std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!CloudKit::Instance() || !player || player->CloudKitID.empty() || !player->InControl || !self) co_return;
    auto wanted = std::make_shared<std::string>(player->Name);
    // Set before the notification, so that views redrawn by it show the processing text in place
    // of the button.
    self->ProcessingUniqueName = true;
    ui::MPBehaviour<>::NotifyChange(player);
    bool chestDue = false;
    bool askPlayer = justChangeName;

    if (!justChangeName) {
        auto answer = std::make_shared<std::optional<bool>>();
        co_await AskForName(*wanted, answer);
        // The profile may have been replaced or dropped during the wait, so the old pointer is not
        // used further.
        player = Game::gamePlayer;
        if (player && answer->value_or(false)) {
            chestDue = true;
            // The name may have changed while the servers were deciding. The accepted one wins,
            // and the lowered flag has the record uploaded again.
            if (player->Name != *wanted) player->HasUpdatedOwnData = false;
            player->Name = *wanted;
            player->IsUniqueName = true;
            player->AddActionCounter(1);
            if (PopupLeaderboard* alive = self.Get()) alive->GetData();
        } else {
            askPlayer = true;
        }
    }
    if (askPlayer && player) {
        auto confirmed = std::make_shared<bool>(false);
        co_await AskPlayerForName(player->Name, wanted, confirmed);
        player = Game::gamePlayer;
        if (*confirmed && player) {
            *wanted = Game::ProfanityFilter(*wanted);
            auto answer = std::make_shared<std::optional<bool>>();
            co_await AskForName(*wanted, answer);
            player = Game::gamePlayer;
            if (player && answer->value_or(false)) {
                // Every accepted name is the player's unique one, the current name included: left unset, the offer
                // would stay and pay its chest again.
                player->IsUniqueName = true;
                // This is the name after the profanity filter, the same one the servers were asked
                // for, so the profile and the servers agree.
                player->Name = *wanted;
                player->AddActionCounter(1);
                // Lowered before the upload, so that `OnFrame` tries again if this one does not go
                // through.
                player->HasUpdatedOwnData = false;
                PopupFriendList::UpdateOwnData();
                if (PopupLeaderboard* alive = self.Get()) alive->GetData();
                // The chest rewards the first registration only; a mere change of name pays
                // nothing.
                chestDue = !justChangeName;
            } else if (player) {
                co_await WarnNameTaken();
            }
        }
    }

    // Reached after success, refusal and a cancelled dialog alike, so the button comes back in
    // each case. The notification follows the flag for the same reason as at the start.
    if (PopupLeaderboard* alive = self.Get()) alive->ProcessingUniqueName = false;
    if (const std::shared_ptr<GamePlayer> current = Game::gamePlayer) ui::MPBehaviour<>::NotifyChange(current);
    if (!chestDue) co_return;
    PopupLeaderboard* alive = self.Get();
    // With the leaderboard still open the chest is paid at once, which closes it. If the player
    // has left it, the chest waits until no popup is showing, so that it does not close one opened
    // in the meantime.
    if (!alive || !alive->IsShown())
        while (PopupSystem::ShowingPopup())
            co_await engine::NextFrame{};
    PayRegistrationChest();
}
