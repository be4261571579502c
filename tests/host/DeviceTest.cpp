/*
 * Checks the local device: its locale, hardware answers, identity, time zone conversion and
 * sharing, along with the number separators chosen for a locale. The fixture gives each test its
 * own scratch folder and a clock that stands still. Tests that depend on LANG or TZ change it
 * through a scoped helper, which must be alive before the device is built and puts the old value
 * back afterwards.
 */
#include "FakeWallClock.h"
#include "engine/base/Format.h"
#include "engine/storage/ScratchFolder.h"

#include "host/Device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

using engine::DataFolder;
using host::LocalDevice;

namespace {

/// Sets an environment variable for the length of a scope; TZ changes take effect at once.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name(name) {
        // The old value is copied into a string because the pointer from getenv may stop being
        // valid once setenv changes the variable.
        if (const char* old = std::getenv(name)) previous = old;
        ::setenv(name, value, 1);
        ::tzset();
    }
    // A variable that was not set before is removed again rather than left empty, since the two
    // can mean different things. tzset then makes the C library drop the zone used in the scope.
    ~ScopedVariable() {
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
        ::tzset();
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name;
    std::optional<std::string> previous;
};

struct Device : testing::Test {
    testsupport::ScratchFolder scratch;
    DataFolder folder = DataFolder::Open(scratch.Path());
    testsupport::FakeWallClock clock;
};

} // namespace

TEST_F(Device, TakesLanguageAndCountryFromTheLocaleOption) {
    struct Case {
        const char* option;
        const char* environment;
        const char* language;
        const char* country;
    };
    // A usable option beats the environment: de_DE wins over fr_FR. A hyphen or a lower-case
    // region is accepted, and an encoding suffix such as .UTF-8 is dropped. When neither source
    // names a language, as with "nonsense" and POSIX, the answer is en and US.
    const Case cases[] = {
        {"de_DE", "fr_FR.UTF-8", "de", "DE"}, {"pt-br", "", "pt", "BR"}, {"zh_CN.UTF-8", "", "zh", "CN"},
        {"", "fr_FR.UTF-8", "fr", "FR"},      {"", "C", "en", "US"},     {"nonsense", "POSIX", "en", "US"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.option);
        ScopedVariable lang("LANG", item.environment);
        const LocalDevice device(folder, item.option, clock.Get());
        EXPECT_EQ(device.Language(), item.language);
        EXPECT_EQ(device.Country(), item.country);
    }
}

TEST(NumberSeparators, FollowThePhonesLanguageAndRegion) {
    struct Case {
        const char* language;
        const char* country;
        const char* coins; // 1234567 as a coin count
        const char* tenth; // 2.5 with one decimal
    };
    const Case cases[] = {
        {"en", "US", "1,234,567", "2.5"},           {"ja", "JP", "1,234,567", "2.5"},
        {"ar", "SA", "1,234,567", "2.5"},           {"de", "DE", "1.234.567", "2,5"},
        {"de", "CH", "1\u2019234\u2019567", "2.5"}, {"de", "AT", "1\u00A0234\u00A0567", "2,5"},
        {"ru", "RU", "1\u00A0234\u00A0567", "2,5"}, {"fr", "FR", "1\u00A0234\u00A0567", "2,5"},
        {"es", "ES", "1.234.567", "2,5"},           {"es", "MX", "1,234,567", "2.5"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.language) + "_" + item.country);
        const engine::NumberSeparators separators = host::NumberSeparatorsOf(item.language, item.country);
        // The comma and dot in the pattern only mark positions; the separators supply the
        // characters. The optional decimals vanish for a whole number, so de_DE gives 1.234.567.
        EXPECT_EQ(engine::FormatNumber(1234567, "#,###,###.##", separators), item.coins);
        EXPECT_EQ(engine::FormatNumber(2.5, "N1", separators), std::string(item.tenth));
    }
}

TEST_F(Device, ReportsTheMachineUnlessATestOverridesIt) {
    LocalDevice device(folder, "en_GB", clock.Get());
    EXPECT_GT(device.MemoryMb(), 0);
    EXPECT_THAT(device.VersionText(), testing::Not(testing::HasSubstr("editor")));
    EXPECT_TRUE(device.IsInternetReachable()) << "loopback alone counts as online";

    device.SetMemoryMb(1024);
    EXPECT_TRUE(device.IsLowEnd()) << "1024 MB is low-end";
    device.SetMemoryMb(1025);
    EXPECT_FALSE(device.IsLowEnd());
    // Memory still stands at 1025 MB, just above the limit, so this shows the explicit setting
    // winning over the memory rule.
    device.SetLowEnd(true);
    EXPECT_TRUE(device.IsLowEnd());
    device.SetTablet(true);
    device.SetPowerSaving(true);
    device.SetReachable(false);
    EXPECT_TRUE(device.IsTablet());
    EXPECT_TRUE(device.IsPowerSaving());
    EXPECT_FALSE(device.IsInternetReachable());

    // The identity belongs to the data folder: a second device on the same folder agrees even with
    // another locale, while a device on a fresh folder differs.
    EXPECT_EQ(LocalDevice(folder, "", clock.Get()).DeviceId(), device.DeviceId()) << "stable across runs";
    const testsupport::ScratchFolder otherScratch;
    EXPECT_NE(LocalDevice(DataFolder::Open(otherScratch.Path()), "", clock.Get()).DeviceId(), device.DeviceId());
}

// A POSIX zone string counts hours west of Greenwich as positive, so CET-1 is one hour ahead of
// UTC. Summer time runs from the last Sunday of March to the last Sunday of October.
TEST_F(Device, MovesTimesBetweenUtcAndThePhonesZone) {
    // Central European time without the zone database: +1 h in winter, +2 h in summer.
    ScopedVariable zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    const LocalDevice device(folder, "de_DE", clock.Get());
    const std::int64_t winterNoonUtc = 1704110400; // 2024-01-01 12:00 UTC
    const std::int64_t summerNoonUtc = 1719835200; // 2024-07-01 12:00 UTC
    EXPECT_EQ(device.ToLocalSeconds(winterNoonUtc), winterNoonUtc + 3600);
    EXPECT_EQ(device.ToLocalSeconds(summerNoonUtc), summerNoonUtc + 7200);
    // The way back must pick the offset from the local date: 1704114000 loses 3600 in winter,
    // while the July time loses 7200.
    EXPECT_EQ(device.ToUtcSeconds(winterNoonUtc + 3600), winterNoonUtc);
    EXPECT_EQ(device.ToUtcSeconds(summerNoonUtc + 7200), summerNoonUtc);
}

TEST_F(Device, WritesSharedTextsAndImagesIntoTheShareFolder) {
    LocalDevice device(folder, "en_US", clock.Get());
    device.ShareText("Race me in Skarvole", "skarvole://open?friend=abc");
    const auto picture = scratch.Path() / "capture.png";
    // The temporary stream closes at the end of this statement, so all eight bytes are on disk
    // before the picture is shared.
    std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8);
    device.ShareImage(picture);
    device.ShareImage(scratch.Path() / "missing.png");
    device.Vibrate(1);
    device.RequestReview();

    const DataFolder share = folder.Sub("share");
    const std::vector<std::string> shared = share.List();
    // Three shares leave two files, because the missing picture adds none. The clock has not
    // moved, so the time alone cannot tell the two apart.
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(share.Read(shared[0]), "Race me in Skarvole\nskarvole://open?friend=abc\n");
    EXPECT_THAT(shared[1], testing::EndsWith(".png"));
    EXPECT_EQ(share.Read(shared[1]), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(device.Vibrations(), 1);
    EXPECT_EQ(device.ReviewRequests(), 1);
}
