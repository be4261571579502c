/*
 * Checks the data folder and its instance lock against the real file system, each test in a
 * scratch folder that goes away with it. Calls go through a `DataFolder` opened on that folder,
 * and results are read back through it or by looking at the directory itself. Failures are
 * compared by message text, which `MessageOf` takes from the thrown `StorageError`. The lock test
 * needs a second process, so it starts a child that holds the lock and kills it. Environment
 * variables belong to the whole process, so the default-path test changes them through a guard
 * that puts them back.
 */
#include "ChildProcess.h"
#include "ScratchFolder.h"

#include "engine/storage/DataFolder.h"
#include "engine/storage/InstanceLock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

using engine::DataFolder;
using engine::InstanceLock;
using engine::StorageError;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Turns a failure into text that a matcher can inspect. An action that succeeds yields "no error",
// which then shows up in the failed match. An exception of another type is not caught and fails
// the test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const StorageError& error) {
        return error.what();
    }
    return "no error";
}

/// Sets an environment variable for the length of a test.
class ScopedVariable {
public:
    // A null `value` removes the variable instead of setting it. The old value is copied before
    // the change, because a pointer from `getenv` may no longer be valid after `setenv` or
    // `unsetenv`.
    ScopedVariable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Restores the state found at construction, so a variable that was not set before is unset
    // again, not left empty.
    ~ScopedVariable() {
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    // Kept as a pointer, not a copy, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name;
    // Empty optional means the variable was not set, which differs from being set to an empty
    // string.
    std::optional<std::string> previous;
};

} // namespace

TEST(DataFolder, AcceptsOnlyBareNamesThatStayInside) {
    struct Case {
        std::string name;
        bool valid;
    };
    // The limits are tried from both sides: `MaxNameLength` characters pass and one more fails.
    // Two dots inside a name are fine, while "." and ".." alone are refused, as are both kinds of
    // slash. The name with a zero byte needs its explicit length of 8, or the string would end
    // after "nul" and test an ordinary name.
    const Case cases[] = {
        {"profile.json", true},
        {"GamePlayer|gp_123", true},
        {"replay 3 (copy)", true},
        {"a..b", true},
        {"ünïcødé 名前 🚗", true},
        {std::string(DataFolder::MaxNameLength, 'a'), true},
        {"", false},
        {".", false},
        {"..", false},
        {"../profile.json", false},
        {"/etc/passwd", false},
        {"replays/3", false},
        {"replays\\3", false},
        {".lock", false},
        {"line\nbreak", false},
        {std::string("nul\0byte", 8), false},
        {std::string(DataFolder::MaxNameLength + 1, 'a'), false},
    };
    testsupport::ScratchFolder scratch;
    const DataFolder folder = DataFolder::Open(scratch.Path());
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(DataFolder::IsValidName(item.name), item.valid);
        if (item.valid) {
            // Writing and reading back shows that the file system takes the accepted names too,
            // not just the name check.
            folder.Replace(item.name, "x");
            EXPECT_EQ(folder.Read(item.name), "x");
        } else {
            // Each operation has to refuse a bad name by itself, since callers need not ask
            // `IsValidName` first. `Read` throws here, whereas a valid name without a file gives
            // an empty optional.
            EXPECT_THROW(folder.Replace(item.name, "x"), StorageError);
            EXPECT_THROW(folder.Read(item.name), StorageError);
            EXPECT_THROW(folder.Delete(item.name), StorageError);
            EXPECT_THROW(folder.Sub(item.name), StorageError);
        }
    }
    // This is where "../profile.json" would have ended up, one level above the scratch folder.
    EXPECT_FALSE(std::filesystem::exists(scratch.Path().parent_path() / "profile.json"));
}

TEST(DataFolder, ReplacesListsReadsAndDeletesFiles) {
    testsupport::ScratchFolder scratch;
    // Neither "new" nor "data" exists yet, so `Open` has to create both levels.
    const DataFolder folder = DataFolder::Open(scratch.Path() / "new" / "data");
    const DataFolder replays = folder.Sub("replays");
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once.
    const std::string binary("\x00\x01\xff replay\n", 10);

    replays.Replace("race-2", binary);
    replays.Replace("race-1", "first");
    replays.Replace("race-1", "second");
    folder.Replace("profile", "{}");

    // "race-2" was written first, so this also checks that the list comes in name order, and that
    // replacing "race-1" did not add a second entry.
    EXPECT_THAT(replays.List(), ElementsAre("race-1", "race-2"));
    EXPECT_THAT(folder.List(), ElementsAre("profile")) << "sub-folders and internal files are not listed";
    EXPECT_EQ(replays.Read("race-1"), "second");
    EXPECT_EQ(replays.Read("race-2"), binary);
    EXPECT_EQ(replays.ReadBytes("race-2")->size(), binary.size());
    EXPECT_TRUE(replays.Exists("race-2"));
    EXPECT_FALSE(folder.Exists("replays")) << "a folder is not a file";
    // Counts the raw directory entries, because `List` leaves internal files out and would hide a
    // leftover.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(replays.Path()), {}), 2)
        << "no temporary file is left behind";

    const auto written = replays.LastWriteTime("race-1");
    ASSERT_TRUE(written.has_value());
    // The difference is taken as an absolute value, so a file time slightly ahead of the clock
    // passes as well.
    EXPECT_LT(std::chrono::abs(DataFolder::Clock::now() - *written), std::chrono::minutes(1));

    EXPECT_TRUE(replays.Delete("race-1"));
    // Deleting a file that is already gone is no error; the result tells whether there was one.
    EXPECT_FALSE(replays.Delete("race-1"));
    EXPECT_FALSE(replays.Exists("race-1"));
    EXPECT_EQ(replays.Read("race-1"), std::nullopt);
    EXPECT_EQ(replays.LastWriteTime("race-1"), std::nullopt);
    EXPECT_THAT(replays.List(), ElementsAre("race-2"));
}

TEST(DataFolder, AppendsToTheEndOfAFile) {
    testsupport::ScratchFolder scratch;
    const DataFolder folder = DataFolder::Open(scratch.Path());
    // The file does not exist yet, so the first append has to create it.
    folder.Append("events.log", "one\n");
    folder.Append("events.log", "two\n");
    EXPECT_EQ(folder.Read("events.log"), "one\ntwo\n");
}

TEST(DataFolder, ExplainsAFolderThatCannotBeCreatedOrWritten) {
    testsupport::ScratchFolder scratch;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next step.
    std::ofstream(scratch.Path() / "file") << "in the way";

    // Nothing can be created below a regular file, not even by root, so this case works for any
    // user.
    const std::string underFile = MessageOf([&] { DataFolder::Open(scratch.Path() / "file" / "data"); });
    EXPECT_THAT(underFile, HasSubstr("Cannot create the data folder"));
    EXPECT_THAT(underFile, HasSubstr((scratch.Path() / "file" / "data").string()));

    // Here the path itself exists but is a regular file, which gets a message of its own.
    EXPECT_THAT(MessageOf([&] { DataFolder::Open(scratch.Path() / "file"); }), HasSubstr("is not a folder"));

    // Root writes through permission bits, so a folder whose lock file cannot be created stands in for a read-only one.
    const DataFolder folder = DataFolder::Open(scratch.Path() / "data");
    // A directory in the place of the lock file keeps that file from being created, whoever runs
    // the test.
    std::filesystem::create_directory(folder.Path() / ".lock");
    EXPECT_THAT(MessageOf([&] { InstanceLock::Acquire(folder); }), HasSubstr("Cannot write to the data folder"));

    if (::geteuid() != 0) {
        const auto readOnly = scratch.Path() / "read-only";
        std::filesystem::create_directory(readOnly);
        // Read and execute rights let the folder be entered and listed, but no file can be created
        // in it.
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_THAT(MessageOf([&] { DataFolder::Open(readOnly); }), HasSubstr("Cannot write to the data folder"));
        // Gives the rights back before the scratch folder is removed. This runs even after a
        // failed check above, since `EXPECT_THAT` does not leave the test.
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
    }
}

TEST(DataFolder, DefaultsUnderTheXdgDataHome) {
    {
        ScopedVariable dataHome("XDG_DATA_HOME", "/somewhere/data");
        EXPECT_EQ(DataFolder::DefaultPath(), "/somewhere/data/skarvole");
    }
    {
        // A relative `XDG_DATA_HOME` is ignored, and the path falls back to `.local/share` under
        // `HOME`. `HOME` is set as well so that the result does not depend on who runs the test.
        ScopedVariable dataHome("XDG_DATA_HOME", "relative/data");
        ScopedVariable home("HOME", "/home/player");
        EXPECT_EQ(DataFolder::DefaultPath(), "/home/player/.local/share/skarvole");
    }
    {
        ScopedVariable dataHome("XDG_DATA_HOME", nullptr);
        ScopedVariable home("HOME", "/home/player");
        EXPECT_EQ(DataFolder::DefaultPath(), "/home/player/.local/share/skarvole");
    }
}

TEST(InstanceLock, RefusesASecondGameOnTheSameFolderUntilTheFirstEnds) {
    testsupport::ScratchFolder scratch;
    const DataFolder folder = DataFolder::Open(scratch.Path());
    {
        testsupport::ChildProcess firstGame("hold-lock", scratch.Path());
        // Without this wait, the test could take the lock before the child does and see no
        // refusal.
        ASSERT_TRUE(firstGame.WaitUntilReady());
        const std::string refusal = MessageOf([&] { InstanceLock::Acquire(folder); });
        EXPECT_THAT(refusal, HasSubstr("Another game (process "));
        EXPECT_THAT(refusal, HasSubstr(scratch.Path().string()));
        firstGame.Kill();
    }
    // A killed game cleans nothing up, yet its lock is gone with it.
    std::optional<InstanceLock> lock;
    // The lock sits in an optional so that it can be released at a chosen point below.
    ASSERT_NO_THROW(lock.emplace(InstanceLock::Acquire(folder)));
    // A second attempt in the same process must be refused too, and the message then names this
    // very process. A lock that merely tells processes apart would let it through.
    EXPECT_THAT(MessageOf([&] { InstanceLock::Acquire(folder); }),
                HasSubstr(fmt::format("Another game (process {})", ::getpid())));
    lock.reset();
    // Releasing the lock is enough to take it again; the killed child above showed the same for a
    // process that ended.
    EXPECT_NO_THROW(InstanceLock::Acquire(folder));
}
