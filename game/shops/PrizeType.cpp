/*
 * Gives three exact time-warp lengths a short label; 3600 seconds yields empty text.
 */
#include "game/shops/PrizeType.h"

namespace qm {

std::string TimeWarpDurationText(double seconds) {
  if (seconds == 14400) return "4h";
  if (seconds == 86400) return "1d";
  if (seconds == 604800) return "7d";
  return {};
}

}  // namespace qm
