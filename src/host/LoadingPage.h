#pragma once

#include <string>
#include <string_view>

namespace host {

/// The phone's own loading page, shown over the game while scenes load, with progress and a tip.
class LoadingPage {
public:
    virtual ~LoadingPage() = default;
    /// Shows the page at progress loaded (0 to 1) with the tip; a negative progress (the game passes -1) closes it.
    virtual void Show(float loaded, std::string_view tip) = 0;
    /// The text the phone shows while it is busy; kept until changed.
    virtual void SetBusyText(std::string_view text) = 0;
    /// The two texts of the support flow the phone shows by itself: read the questions first, report a name.
    virtual void SetSupportTexts(std::string_view readFaq, std::string_view reportName) = 0;
};

/// The desktop loading page: the state that the interface draws.
class LocalLoadingPage final : public LoadingPage {
public:
    void Show(float loaded, std::string_view tip) override;
    void SetBusyText(std::string_view text) override { busyText = text; }
    void SetSupportTexts(std::string_view readFaq, std::string_view reportName) override {
        this->readFaq = readFaq;
        this->reportName = reportName;
    }

    bool IsShown() const { return shown; }
    float Progress() const { return progress; } ///< 0 to 1; 0 while closed.
    const std::string& Tip() const { return tip; }
    const std::string& BusyText() const { return busyText; }
    const std::string& ReadFaqText() const { return readFaq; }
    const std::string& ReportNameText() const { return reportName; }

private:
    bool shown = false;
    float progress = 0;
    std::string tip;
    std::string busyText;
    std::string readFaq;
    std::string reportName;
};

} // namespace host
