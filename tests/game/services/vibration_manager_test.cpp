// The haptic front: the switch gates every request; the toggle raises its event.
#include <gtest/gtest.h>

#include "engine/haptics/Haptics.h"
#include "engine/log/Log.h"
#include "game/core/EventManager.h"
#include "game/services/VibrationManager.h"

namespace qm {
namespace {

// Puts a recording device behind the vibration manager and checks which requests reach it, then
// checks the toggle and the manager without a device. The recorder keeps kinds in the order they
// were played, so a dropped or repeated request shows in the list.
struct RecordingHaptics : eng::IHaptics {
  bool Init() override {
    ++inits;
    return true;
  }
  void Play(eng::HapticKind kind) override { kinds.push_back(kind); }
  int inits = 0;
  std::vector<eng::HapticKind> kinds;
};

TEST(VibrationManagerTest, RequestsReachTheDeviceOnlyWhileVibrationIsOn) {
  EventManager events;
  RecordingHaptics device;
  VibrationManager vibration(&events, &device);
  EXPECT_FALSE(vibration.enabled) << "off until the saved switch says otherwise";
  EXPECT_TRUE(vibration.Init());
  EXPECT_EQ(device.inits, 1);
  vibration.Haptic(HapticTypes::Success);
  // A request made while the switch is off is dropped, not held back: the list checked below
  // starts with HeavyImpact.
  EXPECT_TRUE(device.kinds.empty());
  vibration.enabled = true;
  vibration.Haptic(HapticTypes::HeavyImpact);
  vibration.Haptic(4);
  EXPECT_EQ(device.kinds, (std::vector<eng::HapticKind>{eng::HapticKind::HeavyImpact, eng::HapticKind::LightImpact}));

  eng::LogCapture log;
  vibration.Haptic(8);
  vibration.Haptic(-1);
  // Numbers outside the known kinds, on either side, leave the two recorded entries alone and log
  // one line each.
  EXPECT_EQ(device.kinds.size(), 2u);
  EXPECT_EQ(log.Count("no haptic kind"), 2);
}

TEST(VibrationManagerTest, ToggleFlipsTheSwitchAndRaisesItsEvent) {
  EventManager events;
  // A null device is allowed: the toggle still works and Init returns false.
  VibrationManager vibration(&events, nullptr);
  int raised = 0;
  events.StartListening(GameEvent_OPTIONS_VIBRATION_TOGGLE, ListenerKey::Of(&raised, "t"), [&] { ++raised; });
  vibration.ToggleEnabled();
  EXPECT_TRUE(vibration.enabled);
  EXPECT_EQ(raised, 1);
  // Without device haptics (a desktop) a request is a trace of its kind.
  eng::LogCapture log;
  // The toggle above has switched this manager on, so the request passes the gate and ends as a
  // log line.
  vibration.Haptic(HapticTypes::Warning);
  eng::TraceHaptics desk;
  VibrationManager onDesk(&events, &desk);
  onDesk.enabled = true;
  onDesk.Haptic(HapticTypes::MediumImpact);
  EXPECT_TRUE(log.Contains("haptic warning")) << log.Text();
  EXPECT_TRUE(log.Contains("HAPTICS: medium impact")) << log.Text();
  EXPECT_EQ(desk.played, 1);
  EXPECT_FALSE(vibration.Init()) << "no device haptics to prepare";
}

}  // namespace
}  // namespace qm
