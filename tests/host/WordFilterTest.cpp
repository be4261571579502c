/*
 * Loads three small word lists into a LocalWordFilter and checks what ReplaceAll masks for a given
 * source and set of checks. Loading finishes on the MainThreadQueue, so a test has to pump the
 * queue before it can expect any masking. The list is chosen by its source name, and the bits in
 * the checks argument decide which kinds of match count.
 */
#include "host/WordFilter.h"
#include "host/MainThreadQueue.h"

#include <gtest/gtest.h>

namespace {

using host::WordFilter;

class WordFilterPackage : public testing::Test {
protected:
    // Must stay above the filter, which is constructed from it; members are built in the order of
    // declaration.
    host::MainThreadQueue queue;
    host::LocalWordFilter filter{queue};

    void SetUp() override {
        filter.Load({{"Global", "global", {"darn", "heck"}, false},
                     {"Domains", "domains", {"com", "ru"}, true},
                     {"Chinese", "zh", {"笨蛋"}, false}});
    }
    // Turns all three checks on unless a test narrows them, so a plain call shows their combined
    // effect.
    std::string Masked(const std::string& text, const std::string& source = "Global",
                       unsigned checks = WordFilter::BadWords | WordFilter::Domains | WordFilter::Punctuation) {
        return filter.ReplaceAll(text, checks, source);
    }
};

TEST_F(WordFilterPackage, IsReadyOnlyOnceItHasReadItsLists) {
    EXPECT_FALSE(filter.IsReady());
    EXPECT_TRUE(filter.Sources().empty());
    queue.Pump();
    EXPECT_TRUE(filter.IsReady());
    ASSERT_EQ(filter.Sources().size(), 3u);
    EXPECT_EQ(filter.Sources()[1].ResourceName, "domains");
}

TEST_F(WordFilterPackage, MasksListedWordsAsWholeWordsInAnySpelling) {
    queue.Pump();
    struct Case {
        std::string text, masked;
    };
    // The separators inside a spread-out word are masked with it: "d.a.r.n" is four letters and
    // three dots, hence seven stars.
    for (const Case& test : {Case{"darn it", "**** it"}, Case{"DARN, Heck!", "****, ****!"},
                             Case{"darnation", "darnation"} /* not a whole word */, Case{"d.a.r.n", "*******"},
                             Case{"d a r n it", "******* it"}, Case{"Darn_", "****_"}, Case{"", ""}})
        EXPECT_EQ(Masked(test.text), test.masked) << test.text;
    EXPECT_EQ(Masked("darn", "Global", WordFilter::Punctuation), "darn") << "the plain spelling is the word check's";
    EXPECT_EQ(Masked("d.a.r.n", "Global", WordFilter::BadWords), "d.a.r.n");
}

TEST_F(WordFilterPackage, TheDomainListMasksWebAddressesNotWords) {
    queue.Pump();
    EXPECT_EQ(Masked("visit www.cheap-gems.com now", "Domains"), "visit ****************** now");
    EXPECT_EQ(Masked("com ru", "Domains"), "com ru");
    // The address ends before the closing dot: "shop.ru" gives seven stars and the full stop
    // stays. In the next line "ru" is just the start of "rum", so nothing is masked.
    EXPECT_EQ(Masked("shop.ru.", "Domains"), "*******.");
    EXPECT_EQ(Masked("shop.rum", "Domains"), "shop.rum");
    EXPECT_EQ(Masked("shop.com", "Domains", WordFilter::BadWords), "shop.com") << "only with the domain check";
}

TEST_F(WordFilterPackage, SimpleCheckMatchesInsideWordsForScriptsWithoutSpaces) {
    queue.Pump();
    EXPECT_EQ(Masked("你是笨蛋吗", "Chinese"), "你是笨蛋吗");
    filter.SetSimpleCheck(true);
    // Stars are counted in characters, not bytes: the two characters take several bytes in UTF-8
    // but give two stars.
    EXPECT_EQ(Masked("你是笨蛋吗", "Chinese"), "你是**吗");
    EXPECT_EQ(Masked("darnation"), "****ation");
}

TEST_F(WordFilterPackage, OnlyTheNamedSourceApplies) {
    queue.Pump();
    EXPECT_EQ(Masked("darn", "Chinese"), "darn");
    // A source name that was never loaded masks nothing and is no error.
    EXPECT_EQ(Masked("darn", "Nowhere"), "darn");
}

} // namespace
