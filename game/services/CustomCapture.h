#pragma once
// The screenshot key: when S goes down, the data folder and "Screen Captured"
// go to the log and the screen is captured to
// "<data folder>/screenshots/screenshot_H-M-S.png" with the current UTC hour, minute and
// second (two captures in the same second write the same file).
#include <string>

#include "engine/core/Object.h"
#include "engine/time/WallClock.h"

namespace qm {

class CustomCapture : public eng::Component {
 public:
  static constexpr const char* FOLDER = "screenshots";
  int key = 's';

  void Update() override;

  // The file name for a capture at `now` ("screenshot_9-5-3.png": numbers as they are).
  static std::string FileName(const eng::WallTime& now);
  // The file the last capture went to (empty before the first).
  const std::string& lastFile() const { return lastFile_; }

 private:
  std::string lastFile_;
};

}  // namespace qm
