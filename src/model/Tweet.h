#pragma once

#include <cstdint>
#include <string>

/// A news item of the remote news list.
class Tweet {
public:
    class TweetUser {
    public:
        std::string name;
    };

    std::string text;
    TweetUser user;
    bool popup = false; ///< Shown as a popup, not only in the list.
    /// Bit n: shown in text language n; 0 shows it in every language.
    int32_t langs = 0;
    std::string url;

    bool ShowsIn(int32_t language) const;
};
