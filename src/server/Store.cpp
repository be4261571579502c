/*
 * Keeps players, races, tickets, auctions, challenges, chat and map matches in one SQLite file,
 * behind methods that take and give plain structs. A method passes its SQL to `Prepare`, which
 * finds or makes the cached `Statement`, resets it and refuses a changing one on a reader's
 * connection; the method then binds values in order, steps, and copies the rows out. Opening for
 * writing first brings the tables up to date through `Migrate`. Several methods read and then
 * write, or write twice, and count on the caller's `Begin` and `Commit` to keep that whole.
 * Connection and statements are shared, so one thread uses a store at a time.
 */
#include "server/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

namespace server {

/// One prepared statement, reset before each use; parameters bound by position from 1.
class Store::Statement {
public:
    // Compiles the text once, so later uses skip the parser. A failed prepare leaves `statement`
    // null, so there is nothing to finalize when the constructor throws.
    Statement(sqlite3* db, const char* sql) : db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("the store cannot prepare a statement: ") + sqlite3_errmsg(db));
        // Asked of SQLite rather than guessed from the text; `Prepare` uses it to turn a change
        // away from a reader. Plain BEGIN, COMMIT and ROLLBACK count as read-only, so a reader can
        // still run transactions.
        writes = sqlite3_stmt_readonly(statement) == 0;
    }
    // The destructor of `Store` relies on this to release its statements before the connection is
    // closed.
    ~Statement() { sqlite3_finalize(statement); }

    // Makes the statement ready for another run: ends a read still open, forgets the old values
    // and starts binding at the first parameter again. Without the clearing, a parameter left
    // unbound would silently keep the value of the previous call.
    Statement& Reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        next = 1;
        return *this;
    }
    // Binds to the next free position and moves on, so the order of the chained calls must be the
    // order of the question marks in the text.
    Statement& Bind(int64_t value) {
        sqlite3_bind_int64(statement, next++, value);
        return *this;
    }
    Statement& Bind(double value) {
        // SQLite keeps a NaN as NULL, which no column takes: a number that is no number is stored as 0.
        sqlite3_bind_double(statement, next++, std::isfinite(value) ? value : 0.0);
        // As an example, an infinite or NaN `result` of a place is stored as 0.0 and so reads back
        // like that of a player who has not raced.
        return *this;
    }
    // Widened without loss; readers narrow the REAL back to a float, so the value returns
    // unchanged.
    Statement& Bind(float value) { return Bind(double(value)); }
    // Stored as 0 or 1, which the row readers turn back with `!= 0`.
    Statement& Bind(bool value) { return Bind(int64_t(value)); }
    Statement& Bind(int value) { return Bind(int64_t(value)); }
    // Needed for 32-bit unsigned values such as a season number: without an exact match the call
    // would be ambiguous between the signed, floating and boolean overloads. Widening to 64 bits
    // keeps values above 2147483647 positive.
    Statement& Bind(unsigned value) { return Bind(int64_t(value)); }
    Statement& Bind(uint16_t value) { return Bind(int64_t(value)); }
    Statement& Bind(uint8_t value) { return Bind(int64_t(value)); }
    Statement& Bind(int8_t value) { return Bind(int64_t(value)); }
    // SQLITE_TRANSIENT makes SQLite copy the characters during the call, so the text may be a
    // temporary that is gone before the statement runs. The length is passed, so the view needs no
    // closing zero.
    Statement& Bind(std::string_view text) {
        sqlite3_bind_text(statement, next++, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(const std::string& text) { return Bind(std::string_view(text)); }
    // Without this overload a literal would pick the `bool` one, since a pointer converts to bool
    // more readily than to a string view, and 1 would be stored instead of the text.
    Statement& Bind(const char* text) { return Bind(std::string_view(text)); }
    Statement& Bind(const std::vector<uint8_t>& bytes) {
        // An empty block is still a block, not NULL.
        static const uint8_t none = 0;
        // The bytes are copied here too: `SavePlace` binds the temporary that `CarBytes` returns.
        // A null pointer would bind NULL and break the NOT NULL columns, hence the address of
        // `none` with length 0.
        sqlite3_bind_blob(statement, next++, bytes.empty() ? &none : bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    /// True while a row is there to read.
    bool Step() {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        // Broken constraints surface here as well: a second row with the same primary key, for
        // instance, makes a plain INSERT throw from its `Run`.
        throw std::runtime_error(std::string("the store failed: ") + sqlite3_errmsg(db));
    }
    // For statements whose rows do not matter. Stepping to the end completes the change and closes
    // the statement's own read.
    void Run() {
        while (Step()) {
        }
    }
    // A NULL column reads as 0, which the queries with MAX or MIN over no rows depend on.
    int64_t Int(int column) const { return sqlite3_column_int64(statement, column); }
    double Real(int column) const { return sqlite3_column_double(statement, column); }
    // The text is fetched before its length, because fetching may convert the value and the length
    // then refers to the converted form. Passing the length keeps zero bytes inside the text; NULL
    // becomes an empty string, as for a user without a reserved name.
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text ? std::string(text, size_t(sqlite3_column_bytes(statement, column))) : std::string();
    }
    // SQLite gives a null pointer for an empty block as well as for NULL, so both come back as an
    // empty vector. The bytes are copied, since SQLite's pointer dies with the next step or reset.
    std::vector<uint8_t> Blob(int column) const {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement, column));
        return bytes ? std::vector<uint8_t>(bytes, bytes + sqlite3_column_bytes(statement, column))
                     : std::vector<uint8_t>();
    }

    bool Writes() const { return writes; }

    /// Every row, each read by `row` (called with the statement standing on it).
    template <class Read>
    auto Rows(Read row) -> std::vector<std::invoke_result_t<Read, const Statement&>> {
        // The loop runs until there are no more rows, which ends the read by itself, so no reset
        // is needed afterwards. `row` must return values of its own, not pointers into the
        // statement.
        std::vector<std::invoke_result_t<Read, const Statement&>> rows;
        while (Step())
            rows.push_back(row(std::as_const(*this)));
        return rows;
    }
    /// The first row read by `row`, or nothing; the statement is reset after it, so that it holds no read open.
    template <class Read>
    auto First(Read row) -> std::optional<std::invoke_result_t<Read, const Statement&>> {
        std::optional<std::invoke_result_t<Read, const Statement&>> first;
        // Stops after one row, even if more would follow; queries where the choice matters carry
        // their own ORDER BY.
        if (Step()) first = row(std::as_const(*this));
        // The row has been copied into `first` by now. A statement left standing on a row would
        // keep its read transaction, and with it an old snapshot, alive.
        Reset();
        return first;
    }
    /// Whether there is a row at all.
    bool Exists() {
        // The found row's columns are not looked at, so callers select the constant 1.
        const bool found = Step();
        Reset();
        return found;
    }

private:
    // Borrowed from the store for error texts; the store closes it after its statements are gone.
    sqlite3* db;
    // Owned: finalized once, by the destructor.
    sqlite3_stmt* statement = nullptr;
    // Position of the parameter that the next `Bind` fills; SQLite counts them from 1.
    int next = 1;
    bool writes = false;
};

namespace {

/// Readers of a row's first column, for the many statements that select one value.
constexpr auto TextOf = [](const auto& row) { return row.Text(0); };
// Used for stored bodies, where the row holds nothing else.
constexpr auto BlobOf = [](const auto& row) { return row.Blob(0); };
// Also turns the NULL of an aggregate over no rows into 0, so a present optional does not prove
// that rows were found.
constexpr auto IntOf = [](const auto& row) { return row.Int(0); };

// The first step of the schema. A file runs each step once, on its way up from an older number, so
// a change to a table belongs in a new step with a raised `SchemaVersion`: files already past this
// one would not pick up an edit here. Extra indexes can go to `AddIndexes` instead, which runs at
// every opening for writing.
constexpr const char* SchemaV1 = R"SQL(
CREATE TABLE users (
    id TEXT PRIMARY KEY, token TEXT NOT NULL, token_confirmed INTEGER NOT NULL, name TEXT NOT NULL,
    reserved_name TEXT UNIQUE, plate TEXT NOT NULL, trophies INTEGER NOT NULL, car INTEGER NOT NULL,
    level INTEGER NOT NULL, appearance TEXT NOT NULL, country TEXT NOT NULL, hunt_week INTEGER NOT NULL,
    hunt_score INTEGER NOT NULL, active INTEGER NOT NULL, language INTEGER NOT NULL, notifications INTEGER NOT NULL,
    notification_token TEXT NOT NULL, version TEXT NOT NULL, gem_value INTEGER NOT NULL, flagged INTEGER NOT NULL,
    friends_changed INTEGER NOT NULL);
CREATE TABLE friendships (user_id TEXT NOT NULL, friend_id TEXT NOT NULL, since INTEGER NOT NULL,
    PRIMARY KEY (user_id, friend_id));
CREATE TABLE notifications (user_id TEXT NOT NULL, text TEXT NOT NULL, time INTEGER NOT NULL);
CREATE INDEX notifications_by_user ON notifications (user_id);
CREATE TABLE league_races (league INTEGER NOT NULL, race INTEGER NOT NULL, format INTEGER NOT NULL,
    version TEXT NOT NULL, slot INTEGER NOT NULL, body BLOB NOT NULL, uploaded INTEGER NOT NULL,
    PRIMARY KEY (league, race, format, version, slot));
CREATE TABLE race_pairs (id INTEGER PRIMARY KEY AUTOINCREMENT, league INTEGER NOT NULL, race INTEGER NOT NULL,
    version TEXT NOT NULL, body BLOB NOT NULL, uploaded INTEGER NOT NULL);
CREATE INDEX race_pairs_by_race ON race_pairs (league, race, version);
CREATE TABLE seasons (id INTEGER PRIMARY KEY, start INTEGER NOT NULL, end INTEGER NOT NULL);
CREATE TABLE season_reports (user_id TEXT NOT NULL, season INTEGER NOT NULL, trophies INTEGER NOT NULL,
    time INTEGER NOT NULL, PRIMARY KEY (user_id, season));
CREATE TABLE tickets (id TEXT PRIMARY KEY, created INTEGER NOT NULL, address TEXT NOT NULL, body_hash TEXT NOT NULL,
    message TEXT NOT NULL, context TEXT NOT NULL, profile BLOB NOT NULL, statistics BLOB NOT NULL,
    resolved INTEGER NOT NULL DEFAULT 0, answer TEXT NOT NULL DEFAULT '', plate TEXT NOT NULL DEFAULT '',
    gems INTEGER NOT NULL DEFAULT 0, trophies INTEGER NOT NULL DEFAULT 0, reset_account INTEGER NOT NULL DEFAULT 0,
    reset_challenges INTEGER NOT NULL DEFAULT 0, reset_cheating INTEGER NOT NULL DEFAULT 0,
    reset_season INTEGER NOT NULL DEFAULT 0, reset_special_deals INTEGER NOT NULL DEFAULT 0,
    reset_trophy_hunt INTEGER NOT NULL DEFAULT 0);
CREATE INDEX tickets_by_address ON tickets (address, created);
CREATE TABLE auctions (id TEXT PRIMARY KEY, pool TEXT NOT NULL, lane TEXT NOT NULL, sequence INTEGER NOT NULL,
    reward_id TEXT NOT NULL, start INTEGER NOT NULL, votes_left INTEGER NOT NULL, votes_right INTEGER NOT NULL,
    next_left TEXT NOT NULL, next_right TEXT NOT NULL, pair_index INTEGER NOT NULL, buyer TEXT NOT NULL);
CREATE INDEX auctions_by_lane ON auctions (pool, lane, sequence);
CREATE TABLE auction_votes (auction_id TEXT NOT NULL, voter TEXT NOT NULL, left_side INTEGER NOT NULL,
    PRIMARY KEY (auction_id, voter));
CREATE TABLE auction_purchases (auction_id TEXT PRIMARY KEY, pool TEXT NOT NULL, reward_id TEXT NOT NULL,
    user_id TEXT NOT NULL, name TEXT NOT NULL, plate TEXT NOT NULL, appearance TEXT NOT NULL, price INTEGER NOT NULL,
    payer INTEGER NOT NULL, time INTEGER NOT NULL);
)SQL";

/// Challenges, their chat rooms, the daily boards, and which build a player plays (debug builds keep a world of
/// their own).
constexpr const char* SchemaV2 = R"SQL(
ALTER TABLE users ADD COLUMN debug INTEGER NOT NULL DEFAULT 0;
CREATE INDEX users_by_trophies ON users (debug, trophies);
CREATE TABLE challenges (id TEXT PRIMARY KEY, kind TEXT NOT NULL, pool TEXT NOT NULL, start INTEGER NOT NULL,
    end INTEGER NOT NULL, car_count INTEGER NOT NULL, team_side INTEGER NOT NULL, paired_into TEXT NOT NULL);
CREATE INDEX challenges_by_kind ON challenges (pool, kind, end);
CREATE TABLE challenge_places (challenge_id TEXT NOT NULL, slot INTEGER NOT NULL, side INTEGER NOT NULL,
    user_id TEXT NOT NULL, name TEXT NOT NULL, plate TEXT NOT NULL, car INTEGER NOT NULL, appearance TEXT NOT NULL,
    result REAL NOT NULL, replay_time REAL NOT NULL, replay BLOB NOT NULL, joined INTEGER NOT NULL,
    end_noticed INTEGER NOT NULL, PRIMARY KEY (challenge_id, slot, side));
CREATE INDEX places_by_user ON challenge_places (user_id);
CREATE TABLE challenge_claims (challenge_id TEXT NOT NULL, user_id TEXT NOT NULL, verdict INTEGER NOT NULL,
    PRIMARY KEY (challenge_id, user_id));
CREATE TABLE chat_lines (room TEXT NOT NULL, line INTEGER NOT NULL, record_id TEXT NOT NULL, text TEXT NOT NULL,
    time INTEGER NOT NULL, PRIMARY KEY (room, line));
CREATE TABLE daily_rows (pool TEXT NOT NULL, day INTEGER NOT NULL, user_id TEXT NOT NULL, board INTEGER NOT NULL,
    name TEXT NOT NULL, plate TEXT NOT NULL, car INTEGER NOT NULL, appearance TEXT NOT NULL, time REAL NOT NULL,
    replay_time REAL NOT NULL, replay BLOB NOT NULL, PRIMARY KEY (pool, day, user_id));
CREATE INDEX daily_rows_by_board ON daily_rows (pool, day, board);
CREATE TABLE daily_joins (user_id TEXT NOT NULL, pool TEXT NOT NULL, day INTEGER NOT NULL,
    PRIMARY KEY (user_id, pool));
CREATE TABLE speakers (user_id TEXT PRIMARY KEY, address TEXT NOT NULL, until INTEGER NOT NULL);
)SQL";

/// Challenges count their taken places (joins look at those with free places first), places keep the cars their
/// players own (for pairing teams), and devices find their notices by push token.
constexpr const char* SchemaV3 = R"SQL(
ALTER TABLE challenges ADD COLUMN taken INTEGER NOT NULL DEFAULT 0;
UPDATE challenges SET taken = (SELECT COUNT(*) FROM challenge_places p WHERE p.challenge_id = challenges.id);
ALTER TABLE challenge_places ADD COLUMN owned_cars BLOB NOT NULL DEFAULT x'';
CREATE INDEX users_by_push_token ON users (notification_token);
)SQL";

/// Map challenge matches, each kept whole, and the match each player is in.
constexpr const char* SchemaV4 = R"SQL(
CREATE TABLE map_matches (id TEXT PRIMARY KEY, pool TEXT NOT NULL, layout INTEGER NOT NULL,
    matching INTEGER NOT NULL, end INTEGER NOT NULL, created INTEGER NOT NULL, body BLOB NOT NULL);
CREATE INDEX map_matches_matching ON map_matches (pool, layout, matching, created);
CREATE TABLE map_members (user_id TEXT NOT NULL, pool TEXT NOT NULL, match_id TEXT NOT NULL,
    PRIMARY KEY (user_id, pool));
)SQL";

/// Notices that only refresh the game's page, beside those the phone shows.
constexpr const char* SchemaV5 = R"SQL(
ALTER TABLE notifications ADD COLUMN quiet INTEGER NOT NULL DEFAULT 0;
)SQL";

// One order shared by the SELECT of `FindUser`, the positions in `UserFrom` and the binds of
// `SaveUser`. A new column goes at the end and into all three, together with another question mark
// in `SaveUser`.
constexpr const char* UserColumns =
    "id, token, token_confirmed, name, reserved_name, plate, trophies, car, level, appearance, country, hunt_week, "
    "hunt_score, active, language, notifications, notification_token, version, gem_value, flagged, friends_changed, "
    "debug";

/// A user read from the columns of `UserColumns`.
template <class Row>
User UserFrom(const Row& row) {
    // The numbers below are positions in `UserColumns`, from 0 for `id` to 21 for `debug`;
    // shifting one shifts the meaning of those after it.
    User user;
    user.id = row.Text(0);
    user.token = row.Text(1);
    user.tokenConfirmed = row.Int(2) != 0;
    user.name = row.Text(3);
    // NULL in the table when the player reserved no name, and empty here; `SaveUser` makes the
    // opposite turn.
    user.reservedName = row.Text(4);
    user.plate = row.Text(5);
    user.trophies = int32_t(row.Int(6));
    user.car = uint16_t(row.Int(7));
    user.level = uint16_t(row.Int(8));
    user.appearance = row.Text(9);
    user.country = row.Text(10);
    user.huntWeek = uint32_t(row.Int(11));
    user.huntScore = int32_t(row.Int(12));
    user.activeSeconds = row.Int(13);
    user.language = uint8_t(row.Int(14));
    user.notifications = uint8_t(row.Int(15));
    user.notificationToken = row.Text(16);
    user.version = row.Text(17);
    user.gemValue = int32_t(row.Int(18));
    user.flagged = row.Int(19) != 0;
    user.friendsChanged = row.Int(20) != 0;
    user.debug = row.Int(21) != 0;
    return user;
}

// Leaves out `taken`, which is no part of a `Challenge`: `CountTaken` alone writes it after the
// upgrade to the third schema step.
constexpr const char* ChallengeColumns = "id, kind, pool, start, end, car_count, team_side, paired_into";
// Shared by `Places` and `SavePlace`; `PlaceFrom` reads the same order, and `EndedUnnoticed`
// spells it out again with two columns emptied.
constexpr const char* PlaceColumns = "challenge_id, slot, side, user_id, name, plate, car, appearance, result, "
                                     "replay_time, replay, joined, end_noticed, owned_cars";

/// Car lists are kept as their 16-bit values, least significant byte first.
std::vector<uint8_t> CarBytes(const std::vector<uint16_t>& cars) {
    std::vector<uint8_t> bytes;
    for (const uint16_t car : cars) {
        // The cast keeps the low eight bits, so car 0x1234 becomes the bytes 0x34, 0x12 on any
        // machine.
        bytes.push_back(uint8_t(car));
        bytes.push_back(uint8_t(car >> 8));
    }
    return bytes;
}

// Undoes `CarBytes`. An empty block, the default for places stored before the column existed,
// gives an empty list.
std::vector<uint16_t> CarsOf(const std::vector<uint8_t>& bytes) {
    std::vector<uint16_t> cars;
    // Testing `at + 1` keeps the second byte of the pair inside the block: with 5 bytes two cars
    // are read and the last byte is passed over.
    for (size_t at = 0; at + 1 < bytes.size(); at += 2)
        cars.push_back(uint16_t(bytes[at] | bytes[at + 1] << 8));
    return cars;
}
// The order that `DailyRowFrom` reads and `SaveDailyRow` binds.
constexpr const char* DailyColumns =
    "pool, day, user_id, board, name, plate, car, appearance, time, replay_time, replay";

} // namespace

// Opens the connection for one of two roles. A writer creates the file if need be, sets the log
// mode and upgrades the tables; a reader takes the file as it finds it and does not check the
// schema number, so the writer has to open first.
Store::Store(const std::filesystem::path& file, Access access) : file(file), access(access) {
    // A reader opens read-write as well, since readers of a write-ahead-log database take part in
    // its shared memory file; `query_only` below is what bars it from changes. Without the CREATE
    // flag, a reader of an absent file fails instead of starting an empty one.
    const int mode = access == Access::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE;
    // NOMUTEX drops SQLite's own lock around the connection, which is why two threads must not use
    // the same store at once.
    if (sqlite3_open_v2(file.c_str(), &db, mode | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // Even a failed open usually leaves a handle that holds the reason and must be closed; it
        // is null when there was no memory for one. The message is copied before the close, which
        // frees it.
        const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open the server's state " + file.string() + ": " + reason);
    }
    // Waits up to five seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    if (access == Access::Read) {
        // The writer chose the log mode and the schema. A reader reads its pages by system call, not from a mapped
        // file: a reader whose next transaction finds the state changed (nearly every one, under load) drops its
        // pages, and with a mapping it would unmap the whole file and fault every page in again, stalling every
        // thread of the process for the unmapping.
        Execute("PRAGMA mmap_size=0");
        // A negative size counts KiB, so this is 8 MB of pages for each reading connection.
        Execute("PRAGMA cache_size=-8192");
        // A second barrier behind the check in `Prepare`: SQLite itself refuses changes, also
        // those sent through `Execute`.
        Execute("PRAGMA query_only=ON");
        return;
    }
    // The write-ahead log keeps every committed answer through a killed process; a power cut may lose the last
    // few, which the game resends.
    Execute("PRAGMA journal_mode=WAL");
    // In this log mode NORMAL syncs at checkpoints and not at every commit, which is the trade the
    // comment above describes.
    Execute("PRAGMA synchronous=NORMAL");
    Execute("PRAGMA foreign_keys=ON");
    // Pages read straight from the mapped file, not copied in by a system call each, and the pages written since the
    // last checkpoint (which live in the log) kept in memory: most answers only read, and read what was just written.
    Execute("PRAGMA mmap_size=268435456");
    // 16 MB, twice a reader's cache.
    Execute("PRAGMA cache_size=-16384");
    // A short log: each page read looks the page up in it first.
    Execute("PRAGMA wal_autocheckpoint=256");
    // Comes last, so that an upgrade already runs with the log and the settings above.
    Migrate();
}

Store::~Store() {
    // Statements go first: SQLite refuses to close a connection that still has statements, and
    // would leave it open.
    statements.clear();
    sqlite3_close(db);
}

// For settings and schema texts, which may hold several statements and are run without being
// cached. The text may therefore be a temporary, unlike one given to `Prepare`.
void Store::Execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Copied before the free, because SQLite allocated the message and it is gone afterwards.
        const std::string reason = error ? error : "unknown";
        sqlite3_free(error);
        throw std::runtime_error("the store failed: " + reason);
    }
}

// Gives the one cached statement of this text, reset and ready to bind. The reference stays good
// while the store lives, but the next call with the same text resets the same object, so a loop
// over its rows must not call a method that uses that text. `sql` must stay unchanged in memory as
// long as the store: literals and function-local static strings qualify.
Store::Statement& Store::Prepare(const char* sql) {
    // Nearly every caller passes the same literal each time: its address finds it without reading the text.
    Statement* found = nullptr;
    // Pointers are compared here, not characters. A buffer reused for another text at the same
    // address would find the old statement.
    for (auto& [text, statement] : statements)
        if (text == sql) {
            found = statement.get();
            break;
        }
    // The same text can lie at two addresses, for example a literal repeated in two functions;
    // comparing the characters then saves a second compilation.
    if (!found)
        for (auto& [text, statement] : statements)
            if (std::strcmp(text, sql) == 0) {
                found = statement.get();
                break;
            }
    // The statement sits behind its own pointer, so references handed out earlier survive when the
    // list grows.
    if (!found) found = statements.emplace_back(sql, std::make_unique<Statement>(db, sql)).second.get();
    // Thrown before anything is bound or run, so the refused call itself has changed nothing and
    // the work can be repeated on a store opened for writing.
    if (access == Access::Read && found->Writes()) throw WriterNeeded();
    return found->Reset();
}

// The number kept in the file's header; SQLite starts a new file with 0, which makes `Migrate` run
// every step.
int Store::ReadSchemaVersion() {
    return int(Prepare("PRAGMA user_version").First(IntOf).value_or(0));
}

// Brings an older file up to `SchemaVersion` by running the steps it lacks in order: a file at 2
// gets the third, fourth and fifth, a new one all five. A file with a higher number is refused
// before anything is changed.
void Store::Migrate() {
    const int version = ReadSchemaVersion();
    if (version > SchemaVersion)
        throw std::runtime_error("the server's state was written by a later server (schema " + std::to_string(version) +
                                 ")");
    // Outside the numbered schema: it only remembers what the server could learn again, and every version has it.
    Execute("CREATE TABLE IF NOT EXISTS proven_senders (ip TEXT PRIMARY KEY, until INTEGER NOT NULL)");
    // Keyed by player and address together, so one player can be proven at several addresses,
    // unlike in `speakers`.
    Execute("CREATE TABLE IF NOT EXISTS proven_speakers (user_id TEXT NOT NULL, address TEXT NOT NULL, until INTEGER "
            "NOT NULL, PRIMARY KEY (user_id, address))");
    if (version == SchemaVersion) {
        AddIndexes();
        return;
    }
    // The steps and the new number are committed together. If a step fails, the file keeps its old
    // tables and old number, and the next start tries again from there.
    Begin();
    try {
        if (version < 1) Execute(SchemaV1);
        if (version < 2) Execute(SchemaV2);
        if (version < 3) Execute(SchemaV3);
        if (version < 4) Execute(SchemaV4);
        if (version < 5) Execute(SchemaV5);
        Execute(("PRAGMA user_version=" + std::to_string(SchemaVersion)).c_str());
        Commit();
        // Runs after the commit, so a failure here leaves the upgraded schema in place; the next
        // start then arrives through the equal-version branch and adds the indexes.
        AddIndexes();
    } catch (...) {
        // Does nothing when the failure came after the commit, because `Rollback` looks whether a
        // transaction is open.
        Rollback();
        throw;
    }
}

// Each index is made if it is not there yet, so calling this at every start costs little. Several
// queries name these indexes with INDEXED BY and fail to prepare without them: renaming one, or
// changing its WHERE, means changing the query too.
void Store::AddIndexes() {
    // The boards list only players with a reserved name, best first: without these the board of a server whose
    // players mostly have none walks every player for each request. The trophy board reads its rows from the index
    // alone, in the board's own order, so it stops at its last row instead of sorting every named player.
    Execute("CREATE INDEX IF NOT EXISTS named_users_best_first ON users (debug, trophies DESC, reserved_name, "
            "country, plate, car, level, appearance) WHERE reserved_name IS NOT NULL");
    Execute(
        "CREATE INDEX IF NOT EXISTS named_users_by_hunt ON users (debug, hunt_week, hunt_score DESC, reserved_name) "
        "WHERE reserved_name IS NOT NULL");
    // A join looks at the running challenges of its kind with free places (few: most fill at once), then at the
    // oldest full ones and whether a player in them never raced, without sorting every running challenge or
    // reading their rows; the longest a challenge of the kind ever ran says how old the oldest running one can be.
    Execute("CREATE INDEX IF NOT EXISTS challenges_with_free_places ON challenges (pool, kind, end) WHERE taken < 2 * "
            "car_count AND paired_into = ''");
    Execute("CREATE INDEX IF NOT EXISTS challenges_full ON challenges (pool, kind, start, id, end, car_count, "
            "team_side, paired_into, taken) WHERE taken >= 2 * car_count AND paired_into = ''");
    // An index over the computed length, so that `FullChallenges` finds the greatest `end - start`
    // of a kind with one lookup instead of reading its challenges. The query must write the
    // expression the same way to use it.
    Execute("CREATE INDEX IF NOT EXISTS challenges_by_length ON challenges (pool, kind, end - start)");
    Execute("CREATE INDEX IF NOT EXISTS places_unraced ON challenge_places (challenge_id, joined, result) WHERE "
            "result = 0");
}

// Copies pages from the log into the main file as far as possible without waiting for others. True
// when all of the log has been copied; false when a reader's older snapshot held some pages back
// or the checkpoint failed.
bool Store::Checkpoint(int* logPages) {
    int logged = 0;
    int moved = 0;
    // `logged` is the log's length in pages and `moved` how many of them are in the main file by
    // now, counted from the log's start and not from the previous call.
    const int result = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &moved);
    // SQLite reports -1 when it cannot tell, which becomes 0 here.
    if (logPages) *logPages = std::max(logged, 0);
    // The count starts again with the log.
    lastMoved = std::max(moved >= backfilled ? moved - backfilled : moved, 0);
    // Remembered for the next difference. With 100 pages copied before and 130 now, `lastMoved` is
    // 30; if the log has meanwhile begun again and 20 are copied, 20 is below 100 and counts in
    // full.
    backfilled = std::max(moved, 0);
    return result == SQLITE_OK && logged == moved;
}

// Switches this connection's own checkpoints off while someone else calls `Checkpoint`, so that no
// commit here pays for the copying. Turning them back on restores the 256 pages set in the
// constructor.
void Store::CheckpointElsewhere(bool elsewhere) {
    Execute(elsewhere ? "PRAGMA wal_autocheckpoint=0" : "PRAGMA wal_autocheckpoint=256");
}

// Prepared once like every other statement: each answer opens and ends a transaction.
void Store::Begin() {
    // A reader takes no write lock, so readers run beside the writer and beside each other.
    if (access == Access::Read) {
        Prepare("BEGIN").Run();
        // A deferred transaction takes its snapshot at its first read: taken now, every answer's reads agree.
        Prepare("SELECT 1 FROM sqlite_schema LIMIT 1").Run();
        return;
    }
    // Takes the write lock at once. A transaction that began by reading and asked for the lock
    // later could be refused because another connection wrote in between; here the waiting happens
    // before any work is done.
    Prepare("BEGIN IMMEDIATE").Run();
}
// Serves readers too, for whom it ends the snapshot taken in `Begin`.
void Store::Commit() {
    Prepare("COMMIT").Run();
}
void Store::Rollback() {
    // With autocommit on there is no transaction and ROLLBACK would itself be an error. That
    // happens after a finished commit, and when SQLite has already rolled back on its own, as it
    // may on a full disk.
    if (!sqlite3_get_autocommit(db)) Prepare("ROLLBACK").Run();
}

// One row per address: the newest call wins, even if its time is earlier than the stored one.
void Store::KeepProvenSender(const std::string& ip, int64_t untilSeconds) {
    Prepare("INSERT OR REPLACE INTO proven_senders (ip, until) VALUES (?, ?)").Bind(ip).Bind(untilSeconds).Run();
}

// Gives the senders still valid, after dropping those that have lapsed; one whose time equals
// `nowSeconds` is kept. Because of the DELETE this needs a store opened for writing.
std::vector<std::pair<std::string, int64_t>> Store::ProvenSenders(int64_t nowSeconds) {
    Prepare("DELETE FROM proven_senders WHERE until < ?").Bind(nowSeconds).Run();
    return Prepare("SELECT ip, until FROM proven_senders").Rows([](const Statement& row) {
        return std::pair(row.Text(0), row.Int(1));
    });
}

std::optional<User> Store::FindUser(const std::string& id) {
    // Built once and kept for the life of the process, so its address can serve as the key in
    // `Prepare`. The other composed texts are static for the same reason.
    static const std::string sql = std::string("SELECT ") + UserColumns + " FROM users WHERE id = ?";
    return Prepare(sql.c_str()).Bind(id).First([](const Statement& row) { return UserFrom(row); });
}

// Writes the whole user, new or known, so the caller passes a complete record and not just the
// changed fields. REPLACE makes way for the row by deleting whatever collides with it, by `id` or
// by `reserved_name`; a name must therefore be free or the user's own, which `NameHolder` tells.
void Store::SaveUser(const User& user) {
    static const std::string sql =
        std::string("INSERT OR REPLACE INTO users (") + UserColumns +
        ") VALUES (?, ?, ?, ?, NULLIF(?, ''), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // An empty reserved name is turned into NULL by NULLIF: the UNIQUE column admits any number of
    // NULLs but just one empty text. The boards, too, pick their players by `reserved_name IS NOT
    // NULL`.
    Prepare(sql.c_str())
        .Bind(user.id)
        .Bind(user.token)
        .Bind(user.tokenConfirmed)
        .Bind(user.name)
        .Bind(user.reservedName)
        .Bind(user.plate)
        .Bind(user.trophies)
        .Bind(user.car)
        .Bind(user.level)
        .Bind(user.appearance)
        .Bind(user.country)
        .Bind(int64_t(user.huntWeek))
        .Bind(user.huntScore)
        .Bind(user.activeSeconds)
        .Bind(user.language)
        .Bind(user.notifications)
        .Bind(user.notificationToken)
        .Bind(user.version)
        .Bind(user.gemValue)
        .Bind(user.flagged)
        .Bind(user.friendsChanged)
        .Bind(user.debug)
        .Run();
}

// The id of the player who reserved exactly this spelling, or an empty string. Capitals matter, so
// "Ann" and "ann" are two names to this lookup. There can be no second holder, as the column is
// unique.
std::string Store::NameHolder(const std::string& name) {
    return Prepare("SELECT id FROM users WHERE reserved_name = ?").Bind(name).First(TextOf).value_or("");
}

// Oldest friendship first; those of the same second are ordered by id, so the list does not change
// between calls.
std::vector<std::string> Store::Friends(const std::string& userId) {
    Statement& read = Prepare("SELECT friend_id FROM friendships WHERE user_id = ? ORDER BY since, friend_id");
    read.Bind(userId);
    return read.Rows(TextOf);
}

// Counts one direction, which is the full number of friends because `AddFriendship` stores every
// pair both ways.
int Store::FriendCount(const std::string& userId) {
    Statement& read = Prepare("SELECT COUNT(*) FROM friendships WHERE user_id = ?").Bind(userId);
    return int(read.First(IntOf).value_or(0));
}

// Looks at one direction; the other exists whenever this one does, as pairs are added and removed
// together.
bool Store::AreFriends(const std::string& one, const std::string& other) {
    Statement& read = Prepare("SELECT 1 FROM friendships WHERE user_id = ? AND friend_id = ?").Bind(one).Bind(other);
    return read.Exists();
}

// A friendship is two rows, one from each side, so that each player's list is found by the primary
// key. An existing pair is left as it is and keeps its first `since`.
void Store::AddFriendship(const std::string& one, const std::string& other, int64_t nowSeconds) {
    Statement& add = Prepare("INSERT OR IGNORE INTO friendships (user_id, friend_id, since) VALUES (?, ?, ?)");
    add.Bind(one).Bind(other).Bind(nowSeconds).Run();
    // The same statement is run again with the ids swapped. `Reset` is needed first, or the binds
    // would go on at the fourth position.
    add.Reset().Bind(other).Bind(one).Bind(nowSeconds).Run();
}

// Both directions must go, or one player would still list the other. Removing a pair that is not
// there changes nothing.
void Store::RemoveFriendship(const std::string& one, const std::string& other) {
    Statement& remove = Prepare("DELETE FROM friendships WHERE user_id = ? AND friend_id = ?");
    remove.Bind(one).Bind(other).Run();
    remove.Reset().Bind(other).Bind(one).Run();
}

// Adds a notice and then trims the player's list to the newest `KeptNotifications`, so a player
// who does not come back cannot make the table grow without end.
void Store::AddNotification(const std::string& userId, const std::string& text, int64_t nowSeconds, bool quiet) {
    Prepare("INSERT INTO notifications (user_id, text, time, quiet) VALUES (?, ?, ?, ?)")
        .Bind(userId)
        .Bind(text)
        .Bind(nowSeconds)
        .Bind(quiet)
        .Run();
    // A new row gets a rowid above all those present, so descending rowid means newest first. Time
    // is not used, as several notices can share a second.
    Prepare("DELETE FROM notifications WHERE user_id = ? AND rowid NOT IN (SELECT rowid FROM notifications WHERE "
            "user_id = ? ORDER BY rowid DESC LIMIT ?)")
        .Bind(userId)
        .Bind(userId)
        .Bind(KeptNotifications)
        .Run();
}

// Oldest first, and left in place; `TakeNotifications` is the variant that empties the list.
std::vector<Notice> Store::Notifications(const std::string& userId) {
    Statement& read = Prepare("SELECT text, quiet FROM notifications WHERE user_id = ? ORDER BY rowid").Bind(userId);
    return read.Rows([](const auto& row) { return Notice{row.Text(0), row.Int(1) != 0}; });
}

// One body per slot of a league, race, format and version: a second upload to the same slot
// replaces the first and renews its `uploaded` time, by which `LeagueRaceVersions` orders.
void Store::PutLeagueRace(const RaceKey& key, uint8_t slot, const std::vector<uint8_t>& body, int64_t nowSeconds) {
    Prepare("INSERT OR REPLACE INTO league_races (league, race, format, version, slot, body, uploaded) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(key.league)
        .Bind(key.race)
        .Bind(key.replayFormat)
        .Bind(key.version)
        .Bind(slot)
        .Bind(body)
        .Bind(nowSeconds)
        .Run();
}

// Every slot of exactly this key, in slot order. Slots without an upload leave no gap, so a
// position in the result is not a slot number.
std::vector<std::vector<uint8_t>> Store::LeagueRaces(const RaceKey& key) {
    Statement& read = Prepare("SELECT body FROM league_races WHERE league = ? AND race = ? AND format = ? AND "
                              "version = ? ORDER BY slot");
    read.Bind(key.league).Bind(key.race).Bind(key.replayFormat).Bind(key.version);
    return read.Rows(BlobOf);
}

// The fallback for a key without races of its own. The NOT covers the pair of format and version,
// so a race of the same version in another format qualifies as well. The latest upload wins.
std::optional<std::vector<uint8_t>> Store::LeagueRaceOfAnotherVersion(const RaceKey& key) {
    Statement& read = Prepare("SELECT body FROM league_races WHERE league = ? AND race = ? AND NOT (format = ? AND "
                              "version = ?) ORDER BY uploaded DESC LIMIT 1");
    read.Bind(key.league).Bind(key.race).Bind(key.replayFormat).Bind(key.version);
    return read.First(BlobOf);
}

// Versions ordered by their latest upload, the longest untouched first. If version A was uploaded
// to at 10 and 50 and version B at 30, B comes before A, so dropping from the front drops the
// version least recently fed.
std::vector<std::string> Store::LeagueRaceVersions(uint8_t league, uint16_t race) {
    Statement& read = Prepare("SELECT version FROM league_races WHERE league = ? AND race = ? GROUP BY version "
                              "ORDER BY MAX(uploaded), version");
    read.Bind(league).Bind(race);
    return read.Rows(TextOf);
}

// True if any slot in any format is stored for the version.
bool Store::KeepsLeagueRaceVersion(uint8_t league, uint16_t race, const std::string& version) {
    return Prepare("SELECT 1 FROM league_races WHERE league = ? AND race = ? AND version = ? LIMIT 1")
        .Bind(league)
        .Bind(race)
        .Bind(version)
        .Exists();
}

// Removes every format and slot of the version for this race; other races keep theirs.
void Store::DropLeagueRaceVersion(uint8_t league, uint16_t race, const std::string& version) {
    Prepare("DELETE FROM league_races WHERE league = ? AND race = ? AND version = ?")
        .Bind(league)
        .Bind(race)
        .Bind(version)
        .Run();
}

// Adds a pair and trims its race and version to the newest `keep`. With `keep` at 4, a fifth pair
// pushes out the one with the lowest id. At 0 the new pair itself would go, and a negative number,
// which SQLite reads as no limit, would keep them all.
void Store::AddRacePair(uint8_t league, uint16_t race, const std::string& version, const std::vector<uint8_t>& body,
                        int64_t nowSeconds, int keep) {
    Prepare("INSERT INTO race_pairs (league, race, version, body, uploaded) VALUES (?, ?, ?, ?, ?)")
        .Bind(league)
        .Bind(race)
        .Bind(version)
        .Bind(body)
        .Bind(nowSeconds)
        .Run();
    // The outer conditions repeat the inner ones: without them the NOT IN would also delete the
    // pairs of all other races. Ids are AUTOINCREMENT and so not reused, which makes the highest
    // id the newest pair.
    Prepare("DELETE FROM race_pairs WHERE league = ? AND race = ? AND version = ? AND id NOT IN (SELECT id FROM "
            "race_pairs WHERE league = ? AND race = ? AND version = ? ORDER BY id DESC LIMIT ?)")
        .Bind(league)
        .Bind(race)
        .Bind(version)
        .Bind(league)
        .Bind(race)
        .Bind(version)
        .Bind(keep)
        .Run();
}

// Newest first, at most as many as the last `AddRacePair` for this race and version kept.
std::vector<std::vector<uint8_t>> Store::RacePairs(uint8_t league, uint16_t race, const std::string& version) {
    Statement& read =
        Prepare("SELECT body FROM race_pairs WHERE league = ? AND race = ? AND version = ? ORDER BY id DESC");
    read.Bind(league).Bind(race).Bind(version);
    return read.Rows(BlobOf);
}

std::optional<std::vector<uint8_t>> Store::RacePairOfAnotherVersion(uint8_t league, uint16_t race,
                                                                    const std::string& version) {
    // The newest pair of whatever other version has one; nothing when the race has no pairs
    // outside `version`.
    Statement& read =
        Prepare("SELECT body FROM race_pairs WHERE league = ? AND race = ? AND version <> ? ORDER BY id DESC LIMIT 1");
    read.Bind(league).Bind(race).Bind(version);
    return read.First(BlobOf);
}

// The season with the highest id, or nothing before the first was added. The clock is not
// consulted, so the caller compares `endSeconds` with the time itself.
std::optional<Season> Store::CurrentSeason() {
    Statement& read = Prepare("SELECT id, start, end FROM seasons ORDER BY id DESC LIMIT 1");
    return read.First([](const Statement& row) { return Season{uint32_t(row.Int(0)), row.Int(1), row.Int(2)}; });
}

// A plain INSERT, so adding an id twice throws instead of moving the dates of a season that
// players have already reported to.
void Store::AddSeason(const Season& season) {
    Prepare("INSERT INTO seasons (id, start, end) VALUES (?, ?, ?)")
        .Bind(int64_t(season.id))
        .Bind(season.startSeconds)
        .Bind(season.endSeconds)
        .Run();
}

// One report per player and season; a later one overwrites the trophies and the time.
void Store::ReportSeasonTrophies(const std::string& userId, uint32_t season, int32_t trophies, int64_t nowSeconds) {
    Prepare("INSERT OR REPLACE INTO season_reports (user_id, season, trophies, time) VALUES (?, ?, ?, ?)")
        .Bind(userId)
        .Bind(int64_t(season))
        .Bind(trophies)
        .Bind(nowSeconds)
        .Run();
}

// An empty answer means the player did not report, which differs from a report of 0 trophies.
std::optional<int32_t> Store::SeasonTrophies(const std::string& userId, uint32_t season) {
    Statement& read =
        Prepare("SELECT trophies FROM season_reports WHERE user_id = ? AND season = ?").Bind(userId).Bind(season);
    return read.First([](const Statement& row) { return int32_t(row.Int(0)); });
}

// Stores what the player sent. The resolution columns are not named and take their defaults, so a
// new ticket starts with `resolved` 0 and no answer. `bodyHash` is kept for `TicketFromRequest`
// and is not read back into a ticket.
void Store::AddTicket(const SupportTicket& ticket, const std::string& bodyHash) {
    Prepare("INSERT INTO tickets (id, created, address, body_hash, message, context, profile, statistics) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(ticket.id)
        .Bind(ticket.createdSeconds)
        .Bind(ticket.address)
        .Bind(bodyHash)
        .Bind(ticket.message)
        .Bind(ticket.context)
        .Bind(ticket.profile)
        .Bind(ticket.statistics)
        .Run();
}

namespace {

// Begins every ticket query; the closing space lets a WHERE or ORDER BY follow directly. Its order
// is the one `ReadTicket` counts on.
constexpr const char* TicketColumns =
    "SELECT id, created, address, message, context, profile, statistics, resolved, answer, plate, gems, trophies, "
    "reset_account, reset_challenges, reset_cheating, reset_season, reset_special_deals, reset_trophy_hunt "
    "FROM tickets ";

// Reads one row of `TicketColumns`, the player's part first and then, from position 7, what
// `ResolveTicket` wrote.
template <class Row>
SupportTicket ReadTicket(const Row& read) {
    SupportTicket ticket;
    ticket.id = read.Text(0);
    ticket.createdSeconds = read.Int(1);
    ticket.address = read.Text(2);
    ticket.message = read.Text(3);
    ticket.context = read.Text(4);
    ticket.profile = read.Blob(5);
    ticket.statistics = read.Blob(6);
    ticket.resolved = int8_t(read.Int(7));
    ticket.answer = read.Text(8);
    ticket.plate = read.Text(9);
    ticket.gems = int32_t(read.Int(10));
    ticket.trophies = int32_t(read.Int(11));
    ticket.resetAccount = read.Int(12) != 0;
    ticket.resetChallenges = read.Int(13) != 0;
    ticket.resetCheating = read.Int(14) != 0;
    ticket.resetSeason = read.Int(15) != 0;
    ticket.resetSpecialDeals = read.Int(16) != 0;
    ticket.resetTrophyHunt = read.Int(17) != 0;
    return ticket;
}

} // namespace

std::optional<SupportTicket> Store::FindTicket(const std::string& id) {
    static const std::string sql = std::string(TicketColumns) + "WHERE id = ?";
    Statement& read = Prepare(sql.c_str()).Bind(id);
    return read.First([](const Statement& row) { return ReadTicket(row); });
}

// Finds the ticket already made from the same body by the same address, so that a request sent
// twice need not make a second one. A ticket created exactly at `sinceSeconds` still counts.
std::optional<std::string> Store::TicketFromRequest(const std::string& address, const std::string& bodyHash,
                                                    int64_t sinceSeconds) {
    Statement& read = Prepare("SELECT id FROM tickets WHERE address = ? AND body_hash = ? AND created >= ? LIMIT 1");
    read.Bind(address).Bind(bodyHash).Bind(sinceSeconds);
    return read.First(TextOf);
}

// Counts resolved tickets along with open ones, which lets a caller limit how many an address may
// send in a span of time. The index on address and creation time serves it.
int Store::TicketsFromAddress(const std::string& address, int64_t sinceSeconds) {
    Statement& read = Prepare("SELECT COUNT(*) FROM tickets WHERE address = ? AND created >= ?");
    read.Bind(address).Bind(sinceSeconds);
    return int(read.First(IntOf).value_or(0));
}

// Oldest first, with the id deciding within a second. The two texts are separate statements in the
// cache, and both are static so that either address remains valid.
std::vector<SupportTicket> Store::Tickets(bool openOnly) {
    static const std::string open = std::string(TicketColumns) + "WHERE resolved = 0 ORDER BY created, id";
    static const std::string all = std::string(TicketColumns) + "ORDER BY created, id";
    Statement& read = Prepare(openOnly ? open.c_str() : all.c_str());
    return read.Rows([](const Statement& row) { return ReadTicket(row); });
}

// Overwrites the entire resolution, so fields left at their defaults erase earlier values. False
// when no ticket has this id.
bool Store::ResolveTicket(const SupportTicket& resolution) {
    Prepare("UPDATE tickets SET resolved = ?, answer = ?, plate = ?, gems = ?, trophies = ?, reset_account = ?, "
            "reset_challenges = ?, reset_cheating = ?, reset_season = ?, reset_special_deals = ?, "
            "reset_trophy_hunt = ? WHERE id = ?")
        .Bind(resolution.resolved)
        .Bind(resolution.answer)
        .Bind(resolution.plate)
        .Bind(resolution.gems)
        .Bind(resolution.trophies)
        .Bind(resolution.resetAccount)
        .Bind(resolution.resetChallenges)
        .Bind(resolution.resetCheating)
        .Bind(resolution.resetSeason)
        .Bind(resolution.resetSpecialDeals)
        .Bind(resolution.resetTrophyHunt)
        .Bind(resolution.id)
        .Run();
    // Counts the rows of the most recent change on this connection, so it must be read before
    // anything else is written.
    return sqlite3_changes(db) > 0;
}

namespace {

// Same pattern as `TicketColumns`: the start of each auction query, in the order read by
// `ReadAuction`.
constexpr const char* AuctionColumns = "SELECT id, pool, lane, sequence, reward_id, start, votes_left, votes_right, "
                                       "next_left, next_right, pair_index, buyer FROM auctions ";

template <class Row>
Auction ReadAuction(const Row& read) {
    Auction auction;
    auction.id = read.Text(0);
    auction.pool = read.Text(1);
    auction.lane = read.Text(2);
    auction.sequence = read.Int(3);
    auction.rewardId = read.Text(4);
    auction.startSeconds = read.Int(5);
    auction.votesLeft = uint32_t(read.Int(6));
    auction.votesRight = uint32_t(read.Int(7));
    auction.nextLeft = read.Text(8);
    auction.nextRight = read.Text(9);
    auction.pairIndex = int(read.Int(10));
    auction.buyer = read.Text(11);
    return auction;
}

} // namespace

// The auction with the highest sequence in this lane of the pool, or nothing if the lane had none
// yet. The index on pool, lane and sequence leads straight to it.
std::optional<Auction> Store::LatestAuction(const std::string& pool, const std::string& lane) {
    static const std::string sql =
        std::string(AuctionColumns) + "WHERE pool = ? AND lane = ? ORDER BY sequence DESC LIMIT 1";
    Statement& read = Prepare(sql.c_str()).Bind(pool).Bind(lane);
    return read.First([](const Statement& row) { return ReadAuction(row); });
}

std::optional<Auction> Store::FindAuction(const std::string& id) {
    static const std::string sql = std::string(AuctionColumns) + "WHERE id = ?";
    Statement& read = Prepare(sql.c_str()).Bind(id);
    return read.First([](const Statement& row) { return ReadAuction(row); });
}

// Writes the whole row, vote counts included. An auction read before an `AddVote` and saved after
// it would put the old count back, so read it again in between.
void Store::SaveAuction(const Auction& auction) {
    Prepare("INSERT OR REPLACE INTO auctions (id, pool, lane, sequence, reward_id, start, votes_left, votes_right, "
            "next_left, next_right, pair_index, buyer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(auction.id)
        .Bind(auction.pool)
        .Bind(auction.lane)
        .Bind(auction.sequence)
        .Bind(auction.rewardId)
        .Bind(auction.startSeconds)
        .Bind(int64_t(auction.votesLeft))
        .Bind(int64_t(auction.votesRight))
        .Bind(auction.nextLeft)
        .Bind(auction.nextRight)
        .Bind(auction.pairIndex)
        .Bind(auction.buyer)
        .Run();
}

// One vote per voter and auction. A voter who chose left and then asks for right gets false, and
// both counts stay as they were. The auction must exist, as the count is raised by its id.
bool Store::AddVote(const std::string& auctionId, const std::string& voter, bool left) {
    Prepare("INSERT OR IGNORE INTO auction_votes (auction_id, voter, left_side) VALUES (?, ?, ?)")
        .Bind(auctionId)
        .Bind(voter)
        .Bind(left)
        .Run();
    // Must directly follow the INSERT: 0 changed rows means the primary key already had this
    // voter. Counting is skipped then, which keeps the totals equal to the stored votes.
    if (sqlite3_changes(db) == 0) return false;
    // Raised inside the database instead of being read, increased and written back. Each side has
    // its own text because a column name cannot be bound.
    Prepare(left ? "UPDATE auctions SET votes_left = votes_left + 1 WHERE id = ?"
                 : "UPDATE auctions SET votes_right = votes_right + 1 WHERE id = ?")
        .Bind(auctionId)
        .Run();
    return true;
}

// The auction id is the primary key, so an auction can be bought once; a second purchase throws
// and leaves the first untouched.
void Store::AddPurchase(const AuctionPurchase& purchase) {
    Prepare("INSERT INTO auction_purchases (auction_id, pool, reward_id, user_id, name, plate, appearance, price, "
            "payer, time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(purchase.auctionId)
        .Bind(purchase.pool)
        .Bind(purchase.rewardId)
        .Bind(purchase.userId)
        .Bind(purchase.name)
        .Bind(purchase.plate)
        .Bind(purchase.appearance)
        .Bind(int64_t(purchase.price))
        .Bind(purchase.payer)
        .Bind(purchase.boughtSeconds)
        .Run();
}

// The newest purchases of each pool, in the order the pools are given. `limit` applies per pool:
// two pools and a limit of 10 give up to 20 entries, which are not merged by time.
std::vector<AuctionPurchase> Store::RecentPurchases(const std::vector<std::string>& pools, int limit) {
    Statement& read = Prepare("SELECT auction_id, pool, reward_id, user_id, name, plate, appearance, price, payer, "
                              "time FROM auction_purchases WHERE pool = ? ORDER BY time DESC, rowid DESC LIMIT ?");
    std::vector<AuctionPurchase> purchases;
    for (const std::string& pool : pools) {
        // Also ends the previous pool's run and rewinds the binding, so one statement serves the
        // whole loop.
        read.Reset().Bind(pool).Bind(limit);
        while (read.Step()) {
            AuctionPurchase purchase;
            purchase.auctionId = read.Text(0);
            purchase.pool = read.Text(1);
            purchase.rewardId = read.Text(2);
            purchase.userId = read.Text(3);
            purchase.name = read.Text(4);
            purchase.plate = read.Text(5);
            purchase.appearance = read.Text(6);
            purchase.price = uint32_t(read.Int(7));
            purchase.payer = read.Int(8) != 0;
            purchase.boughtSeconds = read.Int(9);
            purchases.push_back(purchase);
        }
    }
    return purchases;
}

// Adds the address beside others proven for the player, or sets a new end time for one already
// known.
void Store::NoteProvenSpeaker(const std::string& userId, const std::string& address, int64_t untilSeconds) {
    Prepare("INSERT OR REPLACE INTO proven_speakers (user_id, address, until) VALUES (?, ?, ?)")
        .Bind(userId)
        .Bind(address)
        .Bind(untilSeconds)
        .Run();
}

// Holds up to and including the second `untilSeconds`; `Prune` uses the matching strict
// comparison, so it does not remove an entry that still counts here.
bool Store::IsProvenSpeaker(const std::string& userId, const std::string& address, int64_t nowSeconds) {
    Statement& read = Prepare("SELECT 1 FROM proven_speakers WHERE user_id = ? AND address = ? AND until >= ?")
                          .Bind(userId)
                          .Bind(address)
                          .Bind(nowSeconds);
    return read.Exists();
}

// The player is the only key of this table: noting a new address replaces the old one, so a player
// speaks from one address at a time.
void Store::NoteSpeaker(const std::string& userId, const std::string& address, int64_t untilSeconds) {
    Prepare("INSERT OR REPLACE INTO speakers (user_id, address, until) VALUES (?, ?, ?)")
        .Bind(userId)
        .Bind(address)
        .Bind(untilSeconds)
        .Run();
}

// False as soon as the player has been noted at another address, even if the time for this one had
// not run out.
bool Store::IsSpeaker(const std::string& userId, const std::string& address, int64_t nowSeconds) {
    Statement& read = Prepare("SELECT 1 FROM speakers WHERE user_id = ? AND address = ? AND until >= ?")
                          .Bind(userId)
                          .Bind(address)
                          .Bind(nowSeconds);
    return read.Exists();
}

// Hands over the notices and empties the list. Both belong in one writing transaction: a notice
// added by another connection between the read and the DELETE would be removed unseen.
std::vector<Notice> Store::TakeNotifications(const std::string& userId) {
    // Copied out completely, so the DELETE does not touch what is returned.
    std::vector<Notice> notices = Notifications(userId);
    Prepare("DELETE FROM notifications WHERE user_id = ?").Bind(userId).Run();
    return notices;
}

std::vector<std::string> Store::UsersWithNotificationToken(const std::string& token) {
    // Empty tokens are ruled out, or all players without push would match each other. Several
    // accounts can share a device's token; at most eight are answered, the lowest ids first.
    Statement& read = Prepare("SELECT id FROM users WHERE notification_token = ? AND notification_token <> '' "
                              "ORDER BY id LIMIT 8")
                          .Bind(token);
    return read.Rows(TextOf);
}

namespace {

// Reads the eight columns of `ChallengeColumns` from position 0. Queries that select more put
// their extra columns from position 8 on.
template <class Read>
Challenge ChallengeFrom(const Read& read) {
    Challenge challenge;
    challenge.id = read.Text(0);
    challenge.kind = read.Text(1);
    challenge.pool = read.Text(2);
    challenge.startSeconds = read.Int(3);
    challenge.endSeconds = read.Int(4);
    challenge.carCount = int(read.Int(5));
    challenge.teamSide = int8_t(read.Int(6));
    challenge.pairedInto = read.Text(7);
    return challenge;
}

// `first` is the position where the place's columns begin: 0 when they stand alone, 8 when they
// follow a challenge as in `EndedUnnoticed`.
template <class Read>
ChallengePlace PlaceFrom(const Read& read, int first) {
    ChallengePlace place;
    place.challengeId = read.Text(first + 0);
    place.slot = uint8_t(read.Int(first + 1));
    place.side = int8_t(read.Int(first + 2));
    place.userId = read.Text(first + 3);
    place.name = read.Text(first + 4);
    place.plate = read.Text(first + 5);
    place.car = uint16_t(read.Int(first + 6));
    place.appearance = read.Text(first + 7);
    place.result = float(read.Real(first + 8));
    place.replayTime = float(read.Real(first + 9));
    place.replay = read.Blob(first + 10);
    place.joinedSeconds = read.Int(first + 11);
    place.endNoticed = read.Int(first + 12) != 0;
    place.ownedCars = CarsOf(read.Blob(first + 13));
    return place;
}

// Reads one row of `DailyColumns`; the stored doubles came from floats, so narrowing them loses
// nothing.
template <class Read>
DailyRow DailyRowFrom(const Read& read) {
    DailyRow row;
    row.pool = read.Text(0);
    row.day = read.Int(1);
    row.userId = read.Text(2);
    row.board = int(read.Int(3));
    row.name = read.Text(4);
    row.plate = read.Text(5);
    row.car = uint16_t(read.Int(6));
    row.appearance = read.Text(7);
    row.time = float(read.Real(8));
    row.replayTime = float(read.Real(9));
    row.replay = read.Blob(10);
    return row;
}

// Shared by the three boards, which select their columns in the same order and differ in the
// fifth: trophies, hunt score or the trophies reported for a season.
template <class Read>
BoardRow BoardRowFrom(const Read& read) {
    BoardRow row;
    row.name = read.Text(0);
    row.plate = read.Text(1);
    row.car = uint16_t(read.Int(2));
    row.level = uint16_t(read.Int(3));
    row.score = int32_t(read.Int(4));
    row.appearance = read.Text(5);
    return row;
}

} // namespace

void Store::SaveChallenge(const Challenge& challenge) {
    static const std::string sql =
        std::string("INSERT OR REPLACE INTO challenges (") + ChallengeColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    Prepare(sql.c_str())
        .Bind(challenge.id)
        .Bind(challenge.kind)
        .Bind(challenge.pool)
        .Bind(challenge.startSeconds)
        .Bind(challenge.endSeconds)
        .Bind(challenge.carCount)
        .Bind(challenge.teamSide)
        .Bind(challenge.pairedInto)
        .Run();
    // REPLACE deletes the old row and inserts a new one, whose `taken` falls back to its default
    // of 0. Without the recount a full challenge would look free after every save.
    CountTaken(challenge.id);
}

std::optional<Challenge> Store::FindChallenge(const std::string& id) {
    static const std::string sql = std::string("SELECT ") + ChallengeColumns + " FROM challenges WHERE id = ?";
    return Prepare(sql.c_str()).Bind(id).First([](const Statement& row) { return ChallengeFrom(row); });
}

// Up to `limit` challenges that end after `endsAfter`. With a limit of 10 and 3 having free
// places, up to 7 full ones follow. No challenge appears twice, since a row is either below `2 *
// car_count` or not.
std::vector<Challenge> Store::OpenChallenges(const std::string& pool, const std::string& kind, int64_t endsAfter,
                                             int limit) {
    // Those with free places first: a full one may only have a place whose player never raced.
    std::vector<Challenge> open = ChallengesWithFreePlaces(pool, kind, endsAfter, limit);
    if (int(open.size()) < limit)
        for (FullChallenge& full : FullChallenges(pool, kind, endsAfter, 0, limit - int(open.size())))
            open.push_back(std::move(full.challenge));
    return open;
}

// Oldest start first. A challenge has `car_count` places on each of two sides: with 3 cars it is
// listed at 0 to 5 taken and drops out at 6. The conditions on `taken` and `paired_into` repeat
// those of the partial index, without which SQLite could not use it.
std::vector<Challenge> Store::ChallengesWithFreePlaces(const std::string& pool, const std::string& kind,
                                                       int64_t endsAfter, int limit) {
    static const std::string sql = std::string("SELECT ") + ChallengeColumns +
                                   " FROM challenges INDEXED BY challenges_with_free_places WHERE pool = ? AND kind = "
                                   "? AND end > ? AND taken < 2 * car_count AND paired_into = '' ORDER BY start, id "
                                   "LIMIT ?";
    Statement& read = Prepare(sql.c_str()).Bind(pool).Bind(kind).Bind(endsAfter).Bind(limit);
    return read.Rows([](const Statement& row) { return ChallengeFrom(row); });
}

// Full challenges still running, oldest first, each with a flag telling whether one of its places
// has a result of 0 and was joined at `joinedBy` or earlier. Such a place may be given to someone
// else.
std::vector<Store::FullChallenge> Store::FullChallenges(const std::string& pool, const std::string& kind,
                                                        int64_t endsAfter, int64_t joinedBy, int limit) {
    // Read in order from the index, starting at the oldest that can still run: none ran longer than the longest
    // of the kind.
    static const std::string sql =
        std::string("SELECT c.id, c.kind, c.pool, c.start, c.end, c.car_count, c.team_side, c.paired_into, EXISTS "
                    "(SELECT 1 FROM challenge_places p INDEXED BY places_unraced WHERE p.challenge_id = c.id AND "
                    "p.result = 0 AND p.joined <= ?4) FROM challenges c INDEXED BY challenges_full WHERE c.pool = ?1 "
                    "AND c.kind = ?2 AND c.taken >= 2 * c.car_count AND c.paired_into = '' AND c.start > ?3 - "
                    "(SELECT MAX(end - start) FROM challenges INDEXED BY challenges_by_length WHERE pool = ?1 AND "
                    "kind = ?2) AND c.end > ?3 ORDER BY c.start, c.id LIMIT ?5");
    // The numbered parameters let one bound value stand in several spots, so five binds suffice.
    // For the start bound: with a longest length of 86400 and `endsAfter` at 1000000, whatever
    // started by 913600 has ended, and the index walk skips it.
    Statement& read = Prepare(sql.c_str()).Bind(pool).Bind(kind).Bind(endsAfter).Bind(joinedBy).Bind(limit);
    return read.Rows([](const Statement& row) { return FullChallenge{ChallengeFrom(row), row.Int(8) != 0}; });
}

// Ordered by slot and then side, so the places facing each other in a slot are neighbours.
std::vector<ChallengePlace> Store::Places(const std::string& challengeId) {
    static const std::string sql =
        std::string("SELECT ") + PlaceColumns + " FROM challenge_places WHERE challenge_id = ? ORDER BY slot, side";
    Statement& read = Prepare(sql.c_str()).Bind(challengeId);
    return read.Rows([](const Statement& row) { return PlaceFrom(row, 0); });
}

// Writes the complete place, replay and cars included, over whoever held that slot and side
// before. The caller therefore needs a fully read place, as `Places` gives it.
void Store::SavePlace(const ChallengePlace& place) {
    static const std::string sql = std::string("INSERT OR REPLACE INTO challenge_places (") + PlaceColumns +
                                   ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    Prepare(sql.c_str())
        .Bind(place.challengeId)
        .Bind(place.slot)
        .Bind(place.side)
        .Bind(place.userId)
        .Bind(place.name)
        .Bind(place.plate)
        .Bind(place.car)
        .Bind(place.appearance)
        .Bind(place.result)
        .Bind(place.replayTime)
        .Bind(place.replay)
        .Bind(place.joinedSeconds)
        .Bind(place.endNoticed)
        .Bind(CarBytes(place.ownedCars))
        .Run();
    // The save may have filled a free place or replaced a player; counting again is right in both
    // cases, where adding one would not be.
    CountTaken(place.challengeId);
}

// Sets `taken` from the stored places. Every method that adds or removes single places must call
// it, as the partial indexes sort challenges into free and full by this number. For a challenge
// not stored yet it changes nothing, and `SaveChallenge` counts later.
void Store::CountTaken(const std::string& challengeId) {
    Prepare("UPDATE challenges SET taken = (SELECT COUNT(*) FROM challenge_places WHERE challenge_id = ?) WHERE id = ?")
        .Bind(challengeId)
        .Bind(challengeId)
        .Run();
}

// Frees one place; the recount moves a challenge that was full back among those with free places.
void Store::DeletePlace(const std::string& challengeId, uint8_t slot, int8_t side) {
    Prepare("DELETE FROM challenge_places WHERE challenge_id = ? AND slot = ? AND side = ?")
        .Bind(challengeId)
        .Bind(slot)
        .Bind(side)
        .Run();
    CountTaken(challengeId);
}

// The player's running challenges of one kind that have not been paired into another and that the
// player has not claimed, oldest start first.
std::vector<Challenge> Store::ChallengesOf(const std::string& userId, const std::string& pool, const std::string& kind,
                                           int64_t endsAfter) {
    // From the player's few places to their challenges: left to choose, SQLite walks every running challenge of the
    // kind (it knows nothing of how many there are) and looks for the player's place in each.
    static const std::string sql = std::string(
        "SELECT c.id, c.kind, c.pool, c.start, c.end, c.car_count, c.team_side, c.paired_into FROM "
        "challenge_places p CROSS JOIN challenges c ON c.id = p.challenge_id WHERE p.user_id = ? AND c.pool = ? "
        "AND c.kind = ? AND c.end > ? AND c.paired_into = '' AND NOT EXISTS (SELECT 1 FROM "
        "challenge_claims k WHERE k.challenge_id = c.id AND k.user_id = p.user_id) ORDER BY c.start");
    Statement& read = Prepare(sql.c_str()).Bind(userId).Bind(pool).Bind(kind).Bind(endsAfter);
    return read.Rows([](const Statement& row) { return ChallengeFrom(row); });
}

// The player's places in challenges that are over and whose end has not been noticed, at most 20
// per call; the rest follow once `MarkEndNoticed` was called for these.
std::vector<std::pair<Challenge, ChallengePlace>> Store::EndedUnnoticed(const std::string& userId, int64_t nowSeconds) {
    static const std::string sql =
        std::string("SELECT c.id, c.kind, c.pool, c.start, c.end, c.car_count, c.team_side, c.paired_into, ") +
        "p.challenge_id, p.slot, p.side, p.user_id, p.name, p.plate, p.car, p.appearance, p.result, p.replay_time, "
        "x'', p.joined, p.end_noticed, x'' FROM challenge_places p JOIN challenges c ON c.id = p.challenge_id WHERE "
        "p.user_id = ? AND p.end_noticed = 0 AND c.end <= ? LIMIT 20";
    // Replay and owned cars are selected as empty blocks, which spares reading large data. These
    // places must not go to `SavePlace`, which would store the empty blocks over the real ones;
    // `MarkEndNoticed` exists for changing the flag alone.
    return Prepare(sql.c_str()).Bind(userId).Bind(nowSeconds).Rows([](const Statement& row) {
        return std::pair(ChallengeFrom(row), PlaceFrom(row, 8));
    });
}

// Changes a single column, so the replay stays and `taken` needs no recount.
void Store::MarkEndNoticed(const std::string& challengeId, uint8_t slot, int8_t side) {
    Prepare("UPDATE challenge_places SET end_noticed = 1 WHERE challenge_id = ? AND slot = ? AND side = ?")
        .Bind(challengeId)
        .Bind(slot)
        .Bind(side)
        .Run();
}

// The first verdict stands: a repeated claim is ignored, so asking twice cannot change the
// outcome. A stored claim also takes the challenge out of `ChallengesOf`.
void Store::SaveClaim(const std::string& challengeId, const std::string& userId, uint8_t verdict) {
    Prepare("INSERT OR IGNORE INTO challenge_claims (challenge_id, user_id, verdict) VALUES (?, ?, ?)")
        .Bind(challengeId)
        .Bind(userId)
        .Bind(verdict)
        .Run();
}

// Nothing when the player has not claimed, as distinct from a stored verdict of 0.
std::optional<uint8_t> Store::FindClaim(const std::string& challengeId, const std::string& userId) {
    return Prepare("SELECT verdict FROM challenge_claims WHERE challenge_id = ? AND user_id = ?")
        .Bind(challengeId)
        .Bind(userId)
        .First([](const Statement& row) { return uint8_t(row.Int(0)); });
}

// Appends a line and returns its number, counted from 1 in each room. 0 means that the room is
// full and nothing was stored.
uint16_t Store::AddChatLine(const std::string& room, const std::string& recordId, const std::string& text,
                            int64_t nowSeconds) {
    const uint16_t last = ChatRange(room).second;
    // Line numbers are 16 bits wide: after 65535 the next would wrap to 0, so the room takes no
    // more.
    if (last == 0xffff) return 0;
    const uint16_t line = uint16_t(last + 1);
    // Reading the last number and inserting belong in one writing transaction. Two writers that
    // saw the same last line would pick the same number, and the second would fail on the primary
    // key.
    Prepare("INSERT INTO chat_lines (room, line, record_id, text, time) VALUES (?, ?, ?, ?, ?)")
        .Bind(room)
        .Bind(line)
        .Bind(recordId)
        .Bind(text)
        .Bind(nowSeconds)
        .Run();
    return line;
}

// First and last line number of the room. MIN and MAX over no rows still give one row, of NULLs,
// which reads as 0 and 0; since lines start at 1, that pair means an empty room.
std::pair<uint16_t, uint16_t> Store::ChatRange(const std::string& room) {
    return Prepare("SELECT MIN(line), MAX(line) FROM chat_lines WHERE room = ?")
        .Bind(room)
        .First([](const Statement& row) { return std::pair(uint16_t(row.Int(0)), uint16_t(row.Int(1))); })
        .value_or(std::pair<uint16_t, uint16_t>(0, 0));
}

// At most 256 lines from `firstLine` on; for a longer room, ask again from one past the last line
// received.
std::vector<ChatLine> Store::ChatLines(const std::string& room, uint16_t firstLine) {
    Statement& read =
        Prepare("SELECT line, record_id, text FROM chat_lines WHERE room = ? AND line >= ? ORDER BY line LIMIT 256")
            .Bind(room)
            .Bind(firstLine);
    return read.Rows([](const Statement& row) { return ChatLine{uint16_t(row.Int(0)), row.Text(1), row.Text(2)}; });
}

// The one day remembered for the player in this pool, or nothing if there is none or `Prune` has
// removed it.
std::optional<int64_t> Store::DailyDayOf(const std::string& userId, const std::string& pool) {
    return Prepare("SELECT day FROM daily_joins WHERE user_id = ? AND pool = ?").Bind(userId).Bind(pool).First(IntOf);
}

// Overwrites the earlier day, so a player has one current day per pool, while the rows of earlier
// days stay in `daily_rows`.
void Store::SetDailyDay(const std::string& userId, const std::string& pool, int64_t day) {
    Prepare("INSERT OR REPLACE INTO daily_joins (user_id, pool, day) VALUES (?, ?, ?)")
        .Bind(userId)
        .Bind(pool)
        .Bind(day)
        .Run();
}

std::optional<DailyRow> Store::FindDailyRow(const std::string& pool, int64_t day, const std::string& userId) {
    static const std::string sql =
        std::string("SELECT ") + DailyColumns + " FROM daily_rows WHERE pool = ? AND day = ? AND user_id = ?";
    return Prepare(sql.c_str()).Bind(pool).Bind(day).Bind(userId).First([](const Statement& row) {
        return DailyRowFrom(row);
    });
}

// One row per player, pool and day. Everything is written, so a caller who improves a time passes
// the board and the other fields along unchanged.
void Store::SaveDailyRow(const DailyRow& row) {
    static const std::string sql = std::string("INSERT OR REPLACE INTO daily_rows (") + DailyColumns +
                                   ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    Prepare(sql.c_str())
        .Bind(row.pool)
        .Bind(row.day)
        .Bind(row.userId)
        .Bind(row.board)
        .Bind(row.name)
        .Bind(row.plate)
        .Bind(row.car)
        .Bind(row.appearance)
        .Bind(row.time)
        .Bind(row.replayTime)
        .Bind(row.replay)
        .Run();
}

std::vector<DailyRow> Store::DailyBoard(const std::string& pool, int64_t day, int board) {
    // Timed rows first, fastest first; then those who joined without a run.
    static const std::string sql = std::string("SELECT ") + DailyColumns +
                                   " FROM daily_rows WHERE pool = ? AND day = ? AND board = ? ORDER BY time <= 0, "
                                   "time, user_id";
    // The comparison `time <= 0` yields 0 for a timed row and 1 for the others, which puts the
    // others last: times of 61.2, 0 and 58.9 come out as 58.9, 61.2, 0. Equal times are ordered by
    // player id, so ranks do not jump between calls.
    Statement& read = Prepare(sql.c_str()).Bind(pool).Bind(day).Bind(board);
    return read.Rows([](const Statement& row) { return DailyRowFrom(row); });
}

// The highest board number of the day and how many rows it holds, which is enough to decide
// whether the next joiner still fits on it.
std::pair<int, int> Store::LastDailyBoard(const std::string& pool, int64_t day) {
    const std::optional<int64_t> board =
        Prepare("SELECT board FROM daily_rows WHERE pool = ? AND day = ? ORDER BY board DESC LIMIT 1")
            .Bind(pool)
            .Bind(day)
            .First(IntOf);
    // Nobody has joined that day yet; the same pair as a board 0 without rows.
    if (!board) return {0, 0};
    const int64_t rows = Prepare("SELECT COUNT(*) FROM daily_rows WHERE pool = ? AND day = ? AND board = ?")
                             .Bind(pool)
                             .Bind(day)
                             .Bind(*board)
                             .First(IntOf)
                             .value_or(0);
    return {int(*board), int(rows)};
}

// Deletes what ended before the given limits. Rows that depend on a challenge or a map match go
// before it, because they are found through its id: with the challenge gone first, its places,
// claims and chat lines would stay behind for good.
void Store::Prune(int64_t challengesBefore, int64_t daysBefore, int64_t nowSeconds) {
    // Statements are kept by their text's address: each text lives as long as the store.
    Prepare("DELETE FROM challenge_places WHERE challenge_id IN (SELECT id FROM challenges WHERE end < ?)")
        .Bind(challengesBefore)
        .Run();
    Prepare("DELETE FROM challenge_claims WHERE challenge_id IN (SELECT id FROM challenges WHERE end < ?)")
        .Bind(challengesBefore)
        .Run();
    // A challenge's chat room carries the challenge's id. Rooms named otherwise are not matched
    // and stay.
    Prepare("DELETE FROM chat_lines WHERE room IN (SELECT id FROM challenges WHERE end < ?)")
        .Bind(challengesBefore)
        .Run();
    Prepare("DELETE FROM challenges WHERE end < ?").Bind(challengesBefore).Run();
    // Matches still gathering players are left alone whatever their end time, here and in the next
    // deletion; the two conditions must stay the same, or members would point to a deleted match.
    Prepare("DELETE FROM map_members WHERE match_id IN (SELECT id FROM map_matches WHERE matching = 0 AND end < ?)")
        .Bind(challengesBefore)
        .Run();
    Prepare("DELETE FROM map_matches WHERE matching = 0 AND end < ?").Bind(challengesBefore).Run();
    Prepare("DELETE FROM daily_rows WHERE day < ?").Bind(daysBefore).Run();
    Prepare("DELETE FROM daily_joins WHERE day < ?").Bind(daysBefore).Run();
    // Strictly earlier than now, in step with `IsSpeaker`, which still accepts the final second.
    Prepare("DELETE FROM speakers WHERE until < ?").Bind(nowSeconds).Run();
    Prepare("DELETE FROM proven_speakers WHERE until < ?").Bind(nowSeconds).Run();
}

// Best players with a reserved name, in one of the two worlds of debug and other builds. An empty
// `country` means all countries; the value is bound twice, once for that test and once for the
// comparison. Equal trophies are ordered by name.
std::vector<BoardRow> Store::TrophyBoard(bool debug, const std::string& country, int limit) {
    Statement& read = Prepare("SELECT reserved_name, plate, car, level, trophies, appearance FROM users WHERE debug = "
                              "? AND reserved_name IS NOT NULL AND (? = '' OR country = ?) ORDER BY trophies DESC, "
                              "reserved_name LIMIT ?")
                          .Bind(debug)
                          .Bind(country)
                          .Bind(country)
                          .Bind(limit);
    return read.Rows([](const Statement& row) { return BoardRowFrom(row); });
}

// As `TrophyBoard`, but by the hunt score of one week. A user row holds a single week and score,
// so players who have moved on to a later week no longer appear for this one.
std::vector<BoardRow> Store::TrophyHuntBoard(bool debug, uint32_t week, int limit) {
    Statement& read = Prepare("SELECT reserved_name, plate, car, level, hunt_score, appearance FROM users WHERE debug "
                              "= ? AND reserved_name IS NOT NULL AND hunt_week = ? ORDER BY hunt_score DESC, "
                              "reserved_name LIMIT ?")
                          .Bind(debug)
                          .Bind(int64_t(week))
                          .Bind(limit);
    return read.Rows([](const Statement& row) { return BoardRowFrom(row); });
}

// The newest week found on any player of that world, named or not; 0 when there are no players,
// through the NULL of MAX.
uint32_t Store::LatestTrophyHuntWeek(bool debug) {
    Statement& read = Prepare("SELECT MAX(hunt_week) FROM users WHERE debug = ?").Bind(debug);
    return uint32_t(read.First(IntOf).value_or(0));
}

// Ranks by the trophies reported for the season, not by the current ones, while name, car and
// looks come from the player as stored now. Reports of players without a reserved name are left
// out.
std::vector<BoardRow> Store::SeasonBoard(bool debug, uint32_t season, int limit) {
    Statement& read = Prepare("SELECT u.reserved_name, u.plate, u.car, u.level, s.trophies, u.appearance FROM "
                              "season_reports s JOIN users u ON u.id = s.user_id WHERE s.season = ? AND u.debug = ? "
                              "AND u.reserved_name IS NOT NULL ORDER BY s.trophies DESC, u.reserved_name LIMIT ?")
                          .Bind(int64_t(season))
                          .Bind(debug)
                          .Bind(limit);
    return read.Rows([](const Statement& row) { return BoardRowFrom(row); });
}

// ---- Map challenge ----

std::optional<std::vector<uint8_t>> Store::MapMatchBody(const std::string& id) {
    Statement& read = Prepare("SELECT body FROM map_matches WHERE id = ?").Bind(id);
    // Without a row the statement has already run to its end, so it can be left without a reset.
    if (!read.Step()) return std::nullopt;
    std::vector<uint8_t> body = read.Blob(0);
    // Ends the read that a single step leaves open; the body has been copied before. The same
    // holds for `MapMatchOf`.
    read.Reset();
    return body;
}

// Stores the match whole in `body`, with the columns beside it serving the searches. A first save
// numbers the match one above the highest `created`: after 7 comes 8. Later saves update
// `matching`, `end` and `body`; pool and layout stay those of the first save.
void Store::SaveMapMatch(const std::string& id, const std::string& pool, int layout, bool matching, int64_t endSeconds,
                         const std::vector<uint8_t>& body) {
    // The creation order survives every save: matching players fill the oldest match first.
    Prepare("INSERT INTO map_matches (id, pool, layout, matching, end, created, body) VALUES (?, ?, ?, ?, ?, "
            "(SELECT COALESCE(MAX(created), 0) + 1 FROM map_matches), ?) ON CONFLICT (id) DO UPDATE SET matching = "
            "excluded.matching, end = excluded.end, body = excluded.body")
        .Bind(id)
        .Bind(pool)
        .Bind(layout)
        .Bind(matching)
        .Bind(endSeconds)
        .Bind(body)
        .Run();
}

// Ids of matches still gathering players, the earliest created first. Bodies are left out: the
// caller loads those it wants with `MapMatchBody`.
std::vector<std::string> Store::MatchingMaps(const std::string& pool, int layout, int limit) {
    Statement& read = Prepare("SELECT id FROM map_matches WHERE pool = ? AND layout = ? AND matching = 1 ORDER BY "
                              "created LIMIT ?")
                          .Bind(pool)
                          .Bind(layout)
                          .Bind(limit);
    std::vector<std::string> ids;
    // Runs to the last row, so the statement holds no read open afterwards.
    while (read.Step())
        ids.push_back(read.Text(0));
    return ids;
}

// The match last set for the player in this pool. `Prune` removes the entry along with the match.
std::optional<std::string> Store::MapMatchOf(const std::string& userId, const std::string& pool) {
    Statement& read =
        Prepare("SELECT match_id FROM map_members WHERE user_id = ? AND pool = ?").Bind(userId).Bind(pool);
    if (!read.Step()) return std::nullopt;
    std::string id = read.Text(0);
    read.Reset();
    return id;
}

// The key is player and pool, so joining another match replaces the entry: a player is in one
// match per pool.
void Store::SetMapMatchOf(const std::string& userId, const std::string& pool, const std::string& matchId) {
    Prepare("INSERT OR REPLACE INTO map_members (user_id, pool, match_id) VALUES (?, ?, ?)")
        .Bind(userId)
        .Bind(pool)
        .Bind(matchId)
        .Run();
}

} // namespace server
