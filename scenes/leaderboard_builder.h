#pragma once

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kLeaderboardValues = "Leaderboard";

// The garage's backend account and cup leaderboard: `AccountManager` with the deployment's title
// id and e-mail domain (data/scenes/Leaderboard.json), the leaderboard button, and the panel of
// rows with its loading indicator.
void BuildLeaderboard(engine::World& world);

}  // namespace scenes
