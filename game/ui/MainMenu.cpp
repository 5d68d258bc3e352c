#include "game/ui/MainMenu.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Widgets.h"

namespace qm {

void MainMenu::Play() {
  if (loadingAsyncOperation.running) return;
  if (!engine().scenes.LoadScene(MAIN_SCENE_BUILD_INDEX)) {
    eng::Log::Error("MAIN MENU: the main scene cannot be loaded");
    return;
  }
  loadingAsyncOperation = {true, 0};
}

void MainMenu::Exit() { engine().RequestQuit(); }

void MainMenu::Update() {
  if (!loadingAsyncOperation.running) return;
  // Scenes load whole at the end of the frame they were asked for: the bar
  // stands at the start until then.
  loadingAsyncOperation.progress = engine().scenes.HasPending() ? 0.f : 1.f;
  if (progressBar) progressBar->SetFill(loadingAsyncOperation.progress);
}

}  // namespace qm
