// The profanity filter: player-written names and chat lines are masked before they are shown or registered.
#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "profile/GamePlayer.h"
#include "ui/Localization.h"
#include "ui/StringLists.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace {

/// The package's source list, and the folder of its word lists.
constexpr const char* SourceListResource = "texts/words/Sources";
constexpr const char* WordListFolder = "texts/words/";
constexpr const char* TopLevelDomainsMark = "domains";
/// Lists the game applies besides the one of each of its languages.
constexpr std::array<std::string_view, 4> SharedLists = {"emoji", "global", "names", "domains"};
constexpr unsigned AllChecks = host::WordFilter::BadWords | host::WordFilter::Domains | host::WordFilter::Punctuation;
constexpr const char* RemoteMask = "****";
constexpr const char* BuiltInMask = "***";

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view word = engine::Trim(line);
        if (word.empty() || word.front() == '#') continue;
        words.emplace_back(word);
    }
    return words;
}

std::vector<host::WordFilter::Source> ReadSources(const engine::Assets& assets) {
    std::vector<host::WordFilter::Source> sources;
    for (const std::string& line : Words(assets.ReadText(SourceListResource, ".txt"))) {
        std::istringstream columns(line);
        host::WordFilter::Source source;
        std::string mark;
        columns >> source.Name >> source.ResourceName >> mark;
        source.TopLevelDomains = mark == TopLevelDomainsMark;
        source.Words = Words(assets.ReadText(WordListFolder + source.ResourceName, ".txt"));
        sources.push_back(std::move(source));
    }
    return sources;
}

/// The language codes of the texts, in lower case: the names of the lists of the game's languages.
std::vector<std::string> LanguageCodes() {
    std::vector<std::string> codes;
    if (!Game::localization) return codes;
    const schema::Localization::Key& code = Game::localization->GetKey(schema::Localization::CODE);
    for (int language = 0; language < schema::Localization::LanguageCount; ++language)
        codes.push_back(engine::ToLower(code.GetL(schema::Localization::Lang(language))));
    return codes;
}

bool GameAppliesList(const std::string& resourceName, const std::vector<std::string>& languageCodes) {
    const std::string name = engine::ToLower(resourceName);
    if (std::find(SharedLists.begin(), SharedLists.end(), name) != SharedLists.end()) return true;
    return std::find(languageCodes.begin(), languageCodes.end(), name) != languageCodes.end();
}

void ReplaceEvery(std::string& text, const std::string& what, std::string_view mask) {
    // An empty entry would match between every two characters: it masks nothing.
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + mask.size()))
        text.replace(at, what.size(), mask);
}

} // namespace

// English obscenities spaced, capitalised and with letters swapped, and bare fragments that catch any word holding
// them; the same in small capitals; Chinese obscenities and insults; political and separatist terms, leaders, banned
// groups and a disputed territory; and characters that hide in names without showing. None of the fragments may
// occur in a default name of the game.
const std::vector<std::string> Game::InternalProfanities = {
    "f u c k",  "s h i t",     "b i t c h",  "c u n t",    "f.u.c.k", "s.h.i.t", "a s s h o l e", "d i c k",
    "f_u_c_k",  "n i g g e r", "Fuck",       "FUCK",       "Shit",    "SHIT",    "Bitch",         "BITCH",
    "Cunt",     "CUNT",        "Asshole",    "Whore",      "fuk",     "fck",     "phuck",         "sh1t",
    "$hit",     "b1tch",       "biatch",     "a$$",        "@ss",     "c0ck",    "d1ck",          "n1gger",
    "cnt",      "kkk",         "fag",        "cum",        "jiz",     "dik",     "ꜰᴜᴄᴋ",          "ꜱʜɪᴛ",
    "ʙɪᴛᴄʜ",    "ᴄᴜɴᴛ",        "ᴅɪᴄᴋ",       "ᴡʜᴏʀᴇ",      "ꜱʟᴜᴛ",    "ᴀꜱꜱʜᴏʟᴇ", "操你妈",        "草泥马",
    "傻逼",     "他妈的",      "妈逼",       "狗娘养的",   "王八蛋",  "婊子",    "贱货",          "滚蛋",
    "去死",     "尼玛",        "操你媽",     "幹你娘",     "傻屄",    "他媽的",  "媽逼",          "狗娘養的",
    "賤貨",     "王八",        "婊子養的",   "去你的",     "台独",    "臺獨",    "藏独",          "藏獨",
    "疆独",     "疆獨",        "港独",       "港獨",       "东突",    "東突",    "天安门事件",    "天安門事件",
    "六四事件", "习近平",      "習近平",     "毛泽东",     "毛澤東",  "江泽民",  "江澤民",        "胡锦涛",
    "胡錦濤",   "法轮功",      "法輪功",     "Falun Gong", "全能神",  "达赖",    "達賴",          "钓鱼岛",
    "釣魚島",   "Xi Jinping",  "Dalai Lama", "Tiananmen",  "\uFEFF",  "\u200B",  "\u180E",        "\uFFFC"};

void Game::LoadWordFilter() {
    host::Host* phone = TheHost();
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    if (!phone || !assets || phone->Words.LoadRequested()) return;
    phone->Words.Load(ReadSources(*assets));
}

void Game::SetWordFilterSimpleCheck(bool on) {
    if (host::Host* phone = TheHost()) phone->Words.SetSimpleCheck(on);
}

std::string Game::ProfanityFilter(const std::string& text) {
    std::string masked = text;
    const host::Host* phone = TheHost();
    // Until the package has read its lists only its step is skipped: the other lists still mask.
    if (phone && phone->Words.IsReady()) {
        const std::vector<std::string> languageCodes = LanguageCodes();
        for (const host::WordFilter::Source& source : phone->Words.Sources())
            if (GameAppliesList(source.ResourceName, languageCodes))
                masked = phone->Words.ReplaceAll(masked, AllChecks, source.Name);
    }
    if (const std::shared_ptr<ui::StringList> remote = AdditionalProfanities)
        for (const std::string& entry : remote->list)
            ReplaceEvery(masked, entry, RemoteMask);
    for (const std::string& entry : InternalProfanities)
        ReplaceEvery(masked, entry, BuiltInMask);
    if (const std::shared_ptr<GamePlayer> player = gamePlayer)
        for (const std::string& name : player->HiddenNames)
            ReplaceEvery(masked, name, BuiltInMask);
    return masked;
}
