#include "support/PopupSettings.h"

#include "engine/base/Log.h"
#include "ui/WidgetLinks.h"

void PopupSettings::Report(const std::string& text, bool purchase) {
    if (!purchase && ui::widgetlinks::ReportToSupport) {
        ui::widgetlinks::ReportToSupport(text);
        return;
    }
    engine::Log::Info(purchase ? "purchases" : "support", "{}", text);
}
