/*
 * Holds the live search settings and a saved copy of four of them, which restoreSearchSettings
 * puts back after a temporary change.
 */
#include "search/settings.h"

namespace quintet {

Settings EngineSettings;
SavedSearchSettings SavedSettings;

namespace {

// The limit is a sum, so it goes stale unless this runs after either ply count changes.
void deriveThreatDepthLimit() {
    Settings& s = EngineSettings;
    s.threatDepthLimit = s.threatThreePlies + s.threatFourPlies;
}

}  // namespace

void initSettings() {
    EngineSettings = Settings{};
    deriveThreatDepthLimit();
    SavedSettings = SavedSearchSettings{
        EngineSettings.threatFourPlies,
        EngineSettings.threatThreePlies,
        EngineSettings.rootWidth,
        EngineSettings.turnBudgetMs,
    };
}

void restoreSearchSettings() {
    Settings& s = EngineSettings;
    s.threatFourPlies = SavedSettings.threatFourPlies;
    s.threatThreePlies = SavedSettings.threatThreePlies;
    s.rootWidth = SavedSettings.rootWidth;
    s.turnBudgetMs = SavedSettings.turnBudgetMs;
    deriveThreatDepthLimit();
}

// Writes both copies, or the next restore would bring back the older budget.
void setTurnTimeout(int32_t timeoutMs) {
    const int64_t budget = budgetOfTurn(timeoutMs);
    EngineSettings.turnBudgetMs = budget;
    SavedSettings.turnBudgetMs = budget;
}

}  // namespace quintet
