#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Links into and out of the game: the link the game was opened with, and web or store addresses it opens.
class Links {
public:
    virtual ~Links() = default;
    /// The link the game was opened with, kept until cleared; empty when none.
    virtual std::string LaunchLink() const = 0;
    virtual void ClearLaunchLink() = 0;
    /// Opens a web or store address outside the game.
    virtual void Open(std::string_view address) = 0;
};

/// The desktop links: the launch link comes from the command line, and opened addresses are recorded and logged but
/// never leave the machine (no browser, no shell).
class LocalLinks final : public Links {
public:
    explicit LocalLinks(std::string launchLink = {}) : launchLink(std::move(launchLink)) {}

    std::string LaunchLink() const override { return launchLink; }
    void ClearLaunchLink() override { launchLink.clear(); }
    void Open(std::string_view address) override;

    /// Every address opened so far, oldest first.
    const std::vector<std::string>& Opened() const { return opened; }

private:
    std::string launchLink;
    std::vector<std::string> opened;
};

} // namespace host
