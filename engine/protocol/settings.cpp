/*
 * Holds the engine's settings and a second copy of six search settings; initSettings sets both to
 * the defaults, and setTurnTimeout changes the turn budget in both.
 */
#include "protocol/settings.h"

Settings EngineSettings;
SavedSearchSettings SavedSettings;

void initSettings() {
    EngineSettings = Settings{};
    EngineSettings.threatDepthLimit = EngineSettings.threatThreePlies +
                                      EngineSettings.threatFullPlies +
                                      EngineSettings.threatFourPlies;
    // Filled by position: the order here must match what SavedSearchSettings expects.
    SavedSettings = SavedSearchSettings{
        EngineSettings.threatFourPlies, EngineSettings.threatThreePlies,
        EngineSettings.threatFullPlies, EngineSettings.maxDepth,
        EngineSettings.rootWidth,       EngineSettings.turnBudgetMs,
    };
}

void setTurnTimeout(int32_t timeoutMs) {
    const int64_t budget = timeoutMs < 100 ? 100 : static_cast<int64_t>(timeoutMs) - 170;
    EngineSettings.turnBudgetMs = budget;
    SavedSettings.turnBudgetMs = budget;
}
