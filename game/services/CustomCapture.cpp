/*
 * Polls the capture key each frame, builds a path from the data folder and the UTC time of day,
 * and hands it to the engine's capture callback.
 */
#include "game/services/CustomCapture.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace qm {

std::string CustomCapture::FileName(const eng::WallTime& now) {
  constexpr int64_t kDay = 86400;
  int64_t seconds = now.utcMicros / 1000000;
  // Division truncates towards zero, so -1 microsecond would give second 0; the step down gives
  // -1, which wraps to 86399 and is named 23-59-59.
  if (now.utcMicros < 0 && now.utcMicros % 1000000 != 0) --seconds;  // floor for moments before 1970
  int64_t ofDay = ((seconds % kDay) + kDay) % kDay;
  return "screenshot_" + std::to_string(ofDay / 3600) + "-" + std::to_string(ofDay / 60 % 60) + "-" +
         std::to_string(ofDay % 60) + ".png";
}

void CustomCapture::Update() {
  eng::Engine& e = engine();
  if (!e.input.GetKeyDown(key)) return;
  eng::Log::Info(e.dataDir);
  eng::Log::Info("Screen Captured");
  eng::WallTime now = e.wallClock ? e.wallClock->Now() : eng::SystemWallClock().Now();
  const std::filesystem::path folder = std::filesystem::path(e.dataDir) / FOLDER;
  std::error_code ec;
  // The error_code overload reports a filesystem error through ec instead of throwing out of the
  // frame update.
  std::filesystem::create_directories(folder, ec);
  std::string file = (folder / FileName(now)).string();
  if (!e.captureScreen) {
    eng::Log::Error("CUSTOM CAPTURE: there is no screen to capture to " + file);
    return;
  }
  if (!e.captureScreen(file)) {
    eng::Log::Error("CUSTOM CAPTURE: could not capture the screen to " + file);
    return;
  }
  // Reached only after a successful capture, so a failed one leaves the previous path in place.
  lastFile_ = file;
}

}  // namespace qm
