// quillmoor in a phone's browser: the same application on the browser's frame
// loop. The player's data folder is /data on IndexedDB: the store commits each
// frame as on the desktop, and the folder is written back to IndexedDB at most
// once a second, and at once when the page is hidden or closed.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "app/ScriptDriver.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"

namespace {

constexpr double kSyncEveryMs = 1000;

struct WebGame {
  std::unique_ptr<qm::Application> app;
  std::shared_ptr<eng::SqlitePreferenceStore::CommitTally> tally =
      std::make_shared<eng::SqlitePreferenceStore::CommitTally>();
  double lastFrameMs = 0;
  double lastSyncMs = 0;
  long syncedCommits = 0;
  bool firstFrameShown = false;
};

WebGame& Game() {
  static WebGame game;
  return game;
}

// Writes the data folder back to IndexedDB; a sync asked while one runs follows it.
void SyncToIndexedDb() {
  EM_ASM({
    if (Module.qmSyncing) {
      Module.qmSyncAgain = true;
      return;
    }
    const run = function() {
      Module.qmSyncing = true;
      FS.syncfs(false, function(err) {
        Module.qmSyncing = false;
        if (err) console.error('quillmoor: could not write the save to IndexedDB', err);
        if (Module.qmSyncAgain) {
          Module.qmSyncAgain = false;
          run();
        } else if (Module.qmOnSynced) {
          Module.qmOnSynced();
        }
      });
    };
    run();
  });
}

void Frame() {
  WebGame& g = Game();
  if (!g.app || !g.app->running()) return;
  double now = emscripten_get_now();
  double delta = g.lastFrameMs > 0 ? (now - g.lastFrameMs) / 1000.0 : 0;
  g.lastFrameMs = now;
  if (!g.app->Frame(delta)) {
    emscripten_cancel_main_loop();
    g.app->Quit();
    SyncToIndexedDb();
    return;
  }
  if (!g.firstFrameShown) {
    g.firstFrameShown = true;
    EM_ASM({
      if (Module.qmFirstFrame) Module.qmFirstFrame();
    });
  }
  if (g.tally->commits != g.syncedCommits && now - g.lastSyncMs >= kSyncEveryMs) {
    g.syncedCommits = g.tally->commits;
    g.lastSyncMs = now;
    SyncToIndexedDb();
  }
}

std::string& Reply() {
  static std::string reply;
  return reply;
}

}  // namespace

extern "C" {

// Declared by app/web/library.js: links in what the window library's audio needs.
void qm_web_link_helpers();

// Starts the game once the saved data folder has been read from IndexedDB.
EMSCRIPTEN_KEEPALIVE void qm_web_start() {
  WebGame& g = Game();
  qm::AppOptions options;
  options.dataDir = "/data";
  eng::SdlBackendOptions sdl;
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS && cssW > 0 && cssH > 0) {
    sdl.width = int(cssW);
    sdl.height = int(cssH);
  }
  sdl.fonts = eng::FontFiles{"/fonts/emoji.ttf", "/fonts/text.ttf"};
  sdl.pictureCache = std::filesystem::path{};  // pictures are rasterised in memory
  g.app = std::make_unique<qm::Application>(options, std::make_unique<eng::SdlBackend>(sdl),
                                            std::make_unique<eng::SystemWallClock>());
  if (!g.app->Start()) {
    eng::Log::Error("QUILLMOOR: the game could not start in the browser");
    EM_ASM({
      if (Module.qmFailed) Module.qmFailed();
    });
    return;
  }
  if (g.app->store()) g.app->store()->TallyCommitsInto(g.tally);
  emscripten_set_main_loop(Frame, 0, 0);
}

// The page was hidden (1) or shown again (0): hidden counts as going to the
// background, which commits at once, and the folder goes to IndexedDB.
EMSCRIPTEN_KEEPALIVE void qm_web_hidden(int hidden) {
  WebGame& g = Game();
  if (!g.app || !g.app->running()) return;
  g.app->engine().NotifyPause(hidden != 0);
  if (hidden) {
    g.syncedCommits = g.tally->commits;
    g.lastSyncMs = emscripten_get_now();
    SyncToIndexedDb();
  }
}

// The game state as the driver's `dump` prints it (for the browser tests).
EMSCRIPTEN_KEEPALIVE const char* qm_web_dump() {
  WebGame& g = Game();
  Reply() = g.app && g.app->running()
                ? qm::ScriptDriver::Dump(g.app->engine()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                : "null";
  return Reply().c_str();
}

// Where the UI object at PATH (as the driver's `click` names it) is drawn:
// {"rect":[x,y,w,h],"screen":[w,h]} in screen pixels, or {"error":...}.
EMSCRIPTEN_KEEPALIVE const char* qm_web_locate(const char* path) {
  WebGame& g = Game();
  nlohmann::json out;
  if (!g.app || !g.app->running()) {
    out["error"] = "the game is not running";
  } else {
    std::string error;
    eng::GameObject* object = qm::ScriptDriver::FindUnique(g.app->engine(), path ? path : "", error);
    auto* rect = object ? object->GetComponent<eng::RectTransform>() : nullptr;
    if (!rect) {
      out["error"] = error.empty() ? std::string(path) + " has no rectangle" : error;
    } else {
      eng::Rect r = rect->ScreenRect();
      const eng::Screen& s = g.app->engine().screen;
      out["rect"] = {r.x, r.y, r.w, r.h};
      out["screen"] = {s.width, s.height};
    }
  }
  Reply() = out.dump();
  return Reply().c_str();
}

// Where field cell (x, y) is drawn: {"screen":[x,y]} in screen pixels (origin
// top-left), or {"error":...}.
EMSCRIPTEN_KEEPALIVE const char* qm_web_cell(int x, int y) {
  WebGame& g = Game();
  nlohmann::json out;
  auto* registry = g.app && g.app->running() ? qm::GlobalDataManager::Of(g.app->engine()) : nullptr;
  qm::FieldData* field = registry ? registry->FieldData() : nullptr;
  qm::FieldDrawer* drawer = registry ? registry->FieldDrawer() : nullptr;
  const qm::Cell* cell = field && field->Rows ? field->GetCell(x, y) : nullptr;
  if (!cell || !drawer || !g.app->engine().MainCamera()) {
    out["error"] = "no cell (" + std::to_string(x) + ", " + std::to_string(y) + ") on screen";
  } else {
    eng::Vector2 p = drawer->CellScreenPosition(cell->position);  // origin bottom-left
    out["screen"] = {p.x, float(g.app->engine().screen.height) - p.y};
  }
  Reply() = out.dump();
  return Reply().c_str();
}

}  // extern "C"

int main() {
  qm_web_link_helpers();
  EM_ASM({
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function(err) {
      if (err) console.error('quillmoor: could not read the save from IndexedDB', err);
      Module.ccall('qm_web_start', null, [], []);
    });
  });
  return 0;  // the browser's frame loop carries on
}
