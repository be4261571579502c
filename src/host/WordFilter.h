#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class MainThreadQueue;

/// The bad-word filter package: word sources in a fixed order, each with its source name and the name of the text
/// resource it was read from, and a replace-all that masks what a source lists with stars. The package loads its
/// sources in the background: until then it reports that it is not ready.
class WordFilter {
public:
    /// One word list of the package.
    struct Source {
        std::string Name;
        std::string ResourceName;
        std::vector<std::string> Words;
        /// The words are top-level domains, matched only by the domain check.
        bool TopLevelDomains = false;
    };

    /// What `ReplaceAll` looks for; combine with `|`.
    enum Check : unsigned {
        BadWords = 1,    ///< The listed words, whole words in any case.
        Domains = 2,     ///< Web addresses whose top-level domain is listed ("name.tld").
        Punctuation = 4, ///< Listed words spelt with separators between their letters ("b.a.d", "b a d").
    };

    virtual ~WordFilter() = default;
    virtual bool IsReady() const = 0;
    /// The sources in the package's order; empty until ready.
    virtual const std::vector<Source>& Sources() const = 0;
    /// The text with every match of the source named `sourceName` replaced by as many stars as it has characters.
    virtual std::string ReplaceAll(std::string_view text, unsigned checks, std::string_view sourceName) const = 0;
    /// In simple-check mode words match anywhere, also inside longer words: scripts without spaces need it.
    virtual void SetSimpleCheck(bool on) = 0;
};

/// The package as it runs on this machine: `Load` hands it the word lists, which it takes at the next pump of the
/// main-thread queue, as a package that reads its files in the background does.
class LocalWordFilter final : public WordFilter {
public:
    explicit LocalWordFilter(MainThreadQueue& queue) : queue(queue) {}

    bool IsReady() const override { return ready; }
    const std::vector<Source>& Sources() const override { return sources; }
    std::string ReplaceAll(std::string_view text, unsigned checks, std::string_view sourceName) const override;
    void SetSimpleCheck(bool on) override { simpleCheck = on; }

    /// Starts loading; the sources replace any loaded before once the queue is pumped.
    void Load(std::vector<Source> lists);
    /// A load has been asked for (it may not have finished).
    bool LoadRequested() const { return requested; }

private:
    MainThreadQueue& queue;
    std::vector<Source> sources;
    bool ready = false;
    bool requested = false;
    bool simpleCheck = false;
};

} // namespace host
