/*
 * Checks that the key-value store brings back from "settings.kv" exactly what was last flushed.
 * Most tests fill one store, let it go out of scope and open another on the same folder, so the
 * second can know its content from the file alone. Others put damaged bytes in place of the file,
 * or delete it to see whether a flush writes. The last test has a child process rewrite the file
 * until it is killed, then looks for a mix of old and new values.
 */
#include "ChildProcess.h"
#include "ScratchFolder.h"
#include "support/ExpectedErrors.h"

#include "engine/storage/KeyValueStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <thread>

using engine::DataFolder;
using engine::KeyValueStore;
using testing::HasSubstr;

TEST(KeyValueStore, KeepsEveryKeyAndValueAcrossAReload) {
    struct Entry {
        std::string key;
        std::string text;
    };
    // Keys and values are arbitrary bytes: line breaks, zero bytes, invalid UTF-8 and even an
    // empty key must survive. The strings with a zero byte carry explicit lengths, 10 and 2, or
    // they would be cut at that byte.
    const Entry texts[] = {
        {"GamePlayer|gp_1234567890", "{\"json\": \"profile\"}"},
        {"line\nbreak", "value\nwith\nlines"},
        {"ünïcødé 名前 🚗", "مرحبا"},
        {"../../escape", "not a file"},
        {std::string("nul\0inside", 10), std::string("\0\xff", 2)},
        {"", "empty key"},
        {"empty value", ""},
    };
    // Both ends of the 32-bit range and a negative number show that sign and width are kept.
    const std::pair<std::string, std::int32_t> integers[] = {
        {"GamePlayerLocal|gp_1", 1}, {"lowest", INT32_MIN}, {"highest", INT32_MAX}, {"minus one", -1}};

    testsupport::ScratchFolder scratch;
    const DataFolder folder = DataFolder::Open(scratch.Path());
    {
        KeyValueStore store(folder);
        for (const Entry& entry : texts)
            store.SetString(entry.key, entry.text);
        for (const auto& [key, value] : integers)
            store.SetInt(key, value);
        store.Flush();
    }
    KeyValueStore reloaded(folder);
    // Seven texts and four integers make 11 entries, so no two of these keys may be merged.
    EXPECT_EQ(reloaded.Count(), std::size(texts) + std::size(integers));
    for (const Entry& entry : texts) {
        SCOPED_TRACE(entry.key);
        EXPECT_TRUE(reloaded.HasKey(entry.key));
        // The fallback tells a stored empty text from a missing one: "empty value" must give "",
        // not "fallback".
        EXPECT_EQ(reloaded.GetString(entry.key, "fallback"), entry.text);
        // Asking with the wrong type acts like a missing key and returns the caller's fallback;
        // nothing is converted.
        EXPECT_EQ(reloaded.GetInt(entry.key, 77), 77) << "text is no integer";
    }
    for (const auto& [key, value] : integers) {
        SCOPED_TRACE(key);
        EXPECT_EQ(reloaded.GetInt(key), value);
        EXPECT_EQ(reloaded.GetString(key, "fallback"), "fallback") << "an integer is no text";
    }
    // A key such as "../../escape" would show up here, or outside the folder, if keys were used as
    // file names.
    EXPECT_THAT(folder.List(), testing::ElementsAre("settings.kv")) << "keys never become files";
}

TEST(KeyValueStore, StoresOnlyWhatWasFlushed) {
    testsupport::ScratchFolder scratch;
    const DataFolder folder = DataFolder::Open(scratch.Path());
    {
        KeyValueStore store(folder);
        store.SetString("kept", "yes");
        store.SetInt("deleted", 1);
        store.Flush();
        // These three changes are never flushed. They are lost when the store goes out of scope,
        // so its destructor must not write.
        store.DeleteKey("deleted");
        store.SetString("kept", "changed");
        store.SetString("new", "x");
        EXPECT_TRUE(store.HasUnflushedChanges());
    }
    {
        KeyValueStore store(folder);
        EXPECT_EQ(store.GetString("kept"), "yes");
        EXPECT_TRUE(store.HasKey("deleted"));
        EXPECT_FALSE(store.HasKey("new"));
        // The same deletion as before, this time followed by a flush, has to reach the file.
        store.DeleteKey("deleted");
        store.Flush();
    }
    {
        KeyValueStore store(folder);
        EXPECT_FALSE(store.HasKey("deleted"));
        // Flushing after `DeleteAll` must store the emptiness; skipping the write would bring
        // "kept" back on the next load.
        store.DeleteAll();
        store.Flush();
    }
    EXPECT_EQ(KeyValueStore(folder).Count(), 0u);
}

TEST(KeyValueStore, FlushWritesNothingWhenNothingChanged) {
    testsupport::ScratchFolder scratch;
    const DataFolder folder = DataFolder::Open(scratch.Path());
    KeyValueStore store(folder);
    store.SetInt("coins", 10);
    store.Flush();
    // If the next flushes wrote, the file would come back.
    ASSERT_TRUE(folder.Delete("settings.kv"));
    store.Flush();
    // Setting the value a key already has, or deleting a key that is not there, does not count as
    // a change.
    store.SetInt("coins", 10);
    store.DeleteKey("missing");
    store.Flush();
    EXPECT_FALSE(folder.Exists("settings.kv"));
    // A real change, 10 to 11, makes the next flush write again, and it must do so although the
    // file is gone.
    store.SetInt("coins", 11);
    store.Flush();
    EXPECT_TRUE(folder.Exists("settings.kv"));
}

TEST(KeyValueStore, SetsADamagedFileAsideAndStartsEmpty) {
    testsupport::ScratchFolder scratch;
    const DataFolder folder = DataFolder::Open(scratch.Path());
    {
        KeyValueStore store(folder);
        store.SetString("profile", "a long enough profile text");
        store.SetInt("hash", 42);
        store.Flush();
    }
    const std::string good = *folder.Read("settings.kv");
    std::string flipped = good;
    // Flips a single bit in the middle. The length stays the same, so a size check alone would not
    // notice.
    flipped[flipped.size() / 2] ^= 0x20;
    // An existing file without any bytes counts as damaged too. The shortened one loses its last 7
    // bytes but keeps an intact beginning.
    const std::pair<const char*, std::string> damages[] = {
        {"not a store at all", "hello world, this is text"},
        {"cut short", good.substr(0, good.size() - 7)},
        {"one byte changed", flipped},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        folder.Replace("settings.kv", bytes);
        // Must exist before the store, whose constructor reads the file and reports the damage.
        testsupport::ExpectedErrors errors;
        KeyValueStore store(folder);
        EXPECT_EQ(store.Count(), 0u);
        ASSERT_EQ(errors.Messages().size(), 1u);
        EXPECT_THAT(errors.Messages()[0], HasSubstr("settings.kv is damaged"));
        // The damaged bytes are kept unchanged for inspection. The rounds share one folder, so
        // each must replace the copy set aside by the round before.
        EXPECT_EQ(folder.Read("settings.kv.damaged"), bytes);
    }
}

// A child process rewrites a 200 kB store as fast as it can and is killed at random moments; each time, the file
// must hold one whole generation of keys.
TEST(KeyValueStore, FlushIsAtomicWhenTheGameIsKilledAtAnyMoment) {
    constexpr int Rounds = 24;
    // A fixed seed repeats the same delays on each run, though where a kill lands still depends on
    // the machine's speed.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    int killsDuringAWrite = 0;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        testsupport::ScratchFolder scratch;
        const DataFolder folder = DataFolder::Open(scratch.Path());
        {
            testsupport::ChildProcess game("flush-loop", scratch.Path());
            // Killing the child before its first store is complete would leave nothing to check.
            ASSERT_TRUE(game.WaitUntilReady());
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
            game.Kill();
        }
        // A leftover partial file shows that the kill came before a write was finished. This has
        // to be looked up before the flush below, which writes the file anew.
        if (std::filesystem::exists(scratch.Path() / ".settings.kv.partial")) ++killsDuringAWrite;

        KeyValueStore store(folder);
        // The 500 filler keys plus "generation" make 501.
        ASSERT_EQ(store.Count(), std::size_t(testsupport::ChildProcess::FlushLoopKeys + 1));
        const std::int32_t generation = store.GetInt("generation");
        ASSERT_GE(generation, 1);
        // Each value starts with the number of its generation: in generation 7 it is "7:" and 400
        // times "x". A file holding parts of two generations would therefore fail at some key.
        const std::string expected =
            fmt::format("{}:{}", generation, std::string(testsupport::ChildProcess::FlushLoopFillerBytes, 'x'));
        for (int key = 0; key < testsupport::ChildProcess::FlushLoopKeys; ++key) {
            ASSERT_EQ(store.GetString(fmt::format("key|{}", key)), expected) << "key " << key;
        }
        // The interrupted write's leftover must not stop the next one.
        store.SetInt("generation", generation + 1);
        store.Flush();
        EXPECT_EQ(KeyValueStore(folder).GetInt("generation"), generation + 1);
    }
    // Guards the test itself: if the kills fell between writes in all 24 rounds, the checks above
    // would pass without having tried an interrupted one.
    EXPECT_GT(killsDuringAWrite, 0) << "no kill landed inside a flush, so the test proved nothing";
}
