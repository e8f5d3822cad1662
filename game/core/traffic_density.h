#pragma once

#include "game/core/quality_types.h"

namespace game {

// How busy the city's traffic is at a quality level; the traffic reads it once when it starts.
struct TrafficDensity {
  int maxCars;        // most traffic cars around the player
  double spawnWait;   // seconds between two traffic spawns

  bool operator==(const TrafficDensity&) const = default;

  [[nodiscard]] static constexpr TrafficDensity For(QualityTypes level) {
    switch (ClampQualityTypes(level)) {
      case QualityTypes::Low: return {10, 3};
      case QualityTypes::Middle: return {25, 2};
      case QualityTypes::High: break;
    }
    return {40, 1};
  }
};

}  // namespace game
