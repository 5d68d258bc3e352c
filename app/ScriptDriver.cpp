/*
 * Plays the game from a text script, one command a line, and prints what a test wants to know as
 * JSON lines. Run() starts the game, splits each line into words and calls the handler registered
 * under the first one; handlers push input, run frames, touch the preferences or report state.
 * Simulated time moves in steps of kFrame, through RunFrames(), which advances the wall clock and
 * the game together. A handler refuses a line by throwing BadLine, which ends the script. The
 * driver outlives the games it starts, so the clock, the ads mode and the part frame left by a
 * wait carry over a restart.
 */
#include "app/ScriptDriver.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/ElementDataManager.h"
#include "game/core/GlobalDataManager.h"
#include "game/core/SkinController.h"
#include "game/economy/BoostManager.h"
#include "game/economy/CoinsManager.h"
#include "game/economy/Experience.h"
#include "game/economy/ResourceManager.h"
#include "game/field/Element.h"
#include "game/field/FieldData.h"
#include "game/field/FieldDrawer.h"
#include "game/field/GameManager.h"
#include "game/services/FakeAdProvider.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/WindowsManager.h"

namespace qm {

// The whole word must be a number: "1.5s" is refused because parsing stops at the s. The finite
// check is needed since from_chars also accepts "inf" and "nan". `what` names the argument in the
// message.
double ParseNumber(const std::string& text, const char* what) {
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v))
    throw ScriptDriver::BadLine{std::string(what) + " must be a number, not \"" + text + "\""};
  return v;
}

// "1.5" is refused because parsing stops at the point, and a number too large for a long is
// refused as out of range.
long ParseInteger(const std::string& text, const char* what) {
  long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size())
    throw ScriptDriver::BadLine{std::string(what) + " must be a whole number, not \"" + text + "\""};
  return v;
}

// A single letter or digit is its own key code, in lower case, so "A" and "a" both give 97. Longer
// names are looked up in the table, also without regard to case.
int KeyCode(const std::string& name) {
  std::string lower = name;
  // The cast to unsigned char is required: tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) return lower[0];
  static const std::map<std::string, int> named = {
      {"escape", eng::Key::Escape}, {"enter", eng::Key::Enter}, {"space", eng::Key::Space},
      {"tab", eng::Key::Tab},       {"left", eng::Key::Left},   {"right", eng::Key::Right},
      {"up", eng::Key::Up},         {"down", eng::Key::Down}};
  auto it = named.find(lower);
  if (it == named.end())
    throw ScriptDriver::BadLine{"key takes a letter, a digit, escape, enter, space, tab, left, right, up or down, not \"" +
                                name + "\""};
  return it->second;
}

namespace {

// The words of a script line, split at white space as a stream reads them (a
// stream costs more to set up than the game spends on many of its lines).
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    // Blanks at the end of a line leave end equal to i, so no empty word is added: "  tap 3 4 "
    // gives exactly "tap", "3" and "4".
    if (end > i) words.emplace_back(line, i, end - i);
    i = end;
  }
  return words;
}
// The count must match exactly. a[0] is the command itself, so a command with two arguments has
// three words.
void NeedArgs(const std::vector<std::string>& a, size_t n, const char* usage) {
  if (a.size() != n + 1) throw ScriptDriver::BadLine{std::string("usage: ") + usage};
}
}  // namespace

// The streams are kept by reference and must outlive the driver. `clock` may be null, in which
// case frames run without moving it and the clock command is refused.
ScriptDriver::ScriptDriver(std::function<std::unique_ptr<Application>()> makeApp,
                           std::shared_ptr<eng::ManualWallClock> clock, std::ostream& out, std::ostream& err)
    : makeApp_(std::move(makeApp)), clock_(std::move(clock)), out_(out), err_(err) {
  RegisterCommands();
}

ScriptDriver::~ScriptDriver() = default;

// Serves both the first start and each restart. Assigning app_ destroys the previous Application,
// which Restart() has already stopped by then.
bool ScriptDriver::StartApp() {
  app_ = makeApp_();
  if (!app_ || !app_->Start()) {
    startFailure_ = app_ ? app_->Failure() : std::string("no game to start");
    err_ << "quillmoor: the game could not start: " << startFailure_ << std::endl;
    return false;
  }
  // A new game brings its own ad provider, so the mode chosen by the script has to be set on it
  // again.
  ApplyAdsMode();
  if (onAppStarted) onAppStarted(*app_);
  return true;
}

// The wish is kept in adsMode_, so calling this with no registry or with a different kind of
// provider is harmless: nothing is changed and the next start tries again.
void ScriptDriver::ApplyAdsMode() {
  auto* registry = GlobalDataManager::Of(app_->engine());
  auto* provider = registry ? dynamic_cast<FakeAdProvider*>(registry->AdProvider()) : nullptr;
  if (!provider) return;
  switch (adsMode_) {
    case AdsMode::Ready: provider->SetMode(FakeAdProvider::Mode::Ready); break;
    case AdsMode::None: provider->SetMode(FakeAdProvider::Mode::None); break;
    case AdsMode::Fail: provider->SetMode(FakeAdProvider::Mode::Fail); break;
  }
}

namespace {

// Whole numbers print without a fraction ("coins": 0), the rest as they are.
nlohmann::ordered_json Number(double v) {
  // Below 2^53 in size a double holds whole numbers exactly, so the cast loses nothing: 5.0 prints
  // as 5 and 2.5 stays 2.5. JSON has no infinity or NaN; those become null.
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9007199254740992.0)
    return static_cast<int64_t>(v);
  if (!std::isfinite(v)) return nullptr;
  return v;
}

// A pixel coordinate to a tenth of a pixel.
double Pixel(float v) { return std::isfinite(v) ? std::round(double(v) * 10) / 10 : 0; }

nlohmann::ordered_json IdJson(const qm::ElementId& id) {
  return {{"type", static_cast<int32_t>(id.type)}, {"index", id.index}, {"skin", static_cast<int32_t>(id.skin)}};
}

}  // namespace

// Reports the state without running a frame. Each manager may be absent, for instance before the
// main scene stands, and then a fallback is written (level 1, total multiplier 1, maxUnlocked -1),
// so the top-level keys are the same in every dump. The ordered JSON type keeps them in the order
// they are written here.
nlohmann::ordered_json ScriptDriver::Dump(eng::Engine& engine) {
  using J = nlohmann::ordered_json;
  J out = J::object();
  out["time"] = Number(engine.time.GameTime());
  auto* registry = GlobalDataManager::Of(engine);
  FieldData* field = registry ? registry->FieldData() : nullptr;
  J rows = J::array();
  // Window pixels (origin top-left) of a world point as the main camera shows it.
  FieldDrawer* drawer = registry ? registry->FieldDrawer() : nullptr;
  eng::Camera* camera = engine.MainCamera();
  // Null, rather than a made-up position, when there is no camera to project with.
  auto screenJson = [&](eng::Vector3 world) -> J {
    if (!camera) return nullptr;
    eng::Vector2 px = camera->WorldToScreen(world, engine.screen);
    return J::array({Pixel(px.x), Pixel(px.y)});
  };
  if (field && field->Rows) {
    for (const auto& row : *field->Rows) {
      J cells = J::array();
      for (const auto& cell : row) {
        J c = J::object();
        c["type"] = static_cast<int32_t>(cell.type.get());
        // The cell's place comes from the drawer, while the element below reports its object's own
        // position, so the two can be compared.
        c["screen"] = drawer ? screenJson(drawer->CellWorldPosition(cell.position)) : J(nullptr);
        if (cell.element) {
          const Element& e = *cell.element;
          c["element"] = {{"type", static_cast<int32_t>(e.id.type)},
                          {"index", e.id.index},
                          {"skin", static_cast<int32_t>(e.id.skin)},
                          {"box", static_cast<int32_t>(e.Box())},
                          {"state", static_cast<int32_t>(e.state)},
                          {"screen", screenJson(e.gameObject().Position())}};
        } else {
          // An empty cell still gets its entry, which keeps the indexes in the row in step with
          // the field's.
          c["element"] = nullptr;
        }
        cells.push_back(std::move(c));
      }
      rows.push_back(std::move(cells));
    }
  }
  out["field"] = std::move(rows);
  ResourceManager* resources = registry ? registry->ResourceManager() : nullptr;
  J res = J::object();
  for (ElementType kind : {ElementType::Inanimate, ElementType::Life})
    res[std::string(ElementTypeName(kind))] = Number(resources ? resources->GetResourceValue(kind) : 0);
  out["resources"] = std::move(res);
  CoinsManager* coins = registry ? registry->CoinsManager() : nullptr;
  out["coins"] = Number(coins ? coins->Coins() : 0);
  ExperienceManager* experience = registry ? registry->ExperienceManager() : nullptr;
  out["level"] = experience ? experience->Level() : 1;
  out["experience"] = Number(experience ? experience->Experience() : 0);
  BoostManager* boost = registry ? registry->BoosterManager() : nullptr;
  // The neutral values are 0 for the two parts but 1 for the total, as it is a factor.
  out["multiplier"] = {{"constant", boost ? boost->ConstantMultiplier() : 0},
                       {"temporary", boost ? boost->TemporaryMultiplier() : 0},
                       {"total", boost ? boost->TotalMultiplier() : 1}};
  ElementDataManager* catalogue = registry ? registry->ElementDataManager() : nullptr;
  J unlocked = J::object();
  for (ElementType kind : {ElementType::Inanimate, ElementType::Life})
    unlocked[std::string(ElementTypeName(kind))] = catalogue ? catalogue->GetMaxUnlocked(kind) : -1;
  out["maxUnlocked"] = std::move(unlocked);
  GameManager* game = registry ? registry->GameManager() : nullptr;
  J queue = J::array();
  if (game && game->boxQueue)
    for (const WaitBox& box : *game->boxQueue)
      queue.push_back({{"type", static_cast<int32_t>(box.type)},
                       {"elementId", box.elementId ? IdJson(*box.elementId) : J(nullptr)}});
  out["queue"] = std::move(queue);
  J dialogs = J::array();
  if (WindowsManager* windows = registry ? registry->WindowsManager() : nullptr)
    for (const std::string& name : windows->QueueClassNames()) dialogs.push_back(name);
  out["dialogs"] = std::move(dialogs);
  // The tutorial's state, and where its hand points (window pixels; null while hidden).
  TutorialManager* tutorial = registry ? registry->TutorialManager() : nullptr;
  out["tutorial"] = {{"firstComplete", tutorial ? tutorial->IsFirstTutorialComplete() : false},
                     {"state", tutorial ? tutorial->StateName() : std::string("TutorialIdleState")}};
  // Empty both without a tutorial and while the tutorial gives no position; both print as null.
  std::optional<eng::Vector2> hand = tutorial ? tutorial->PointerScreenPosition() : std::nullopt;
  out["pointer"] = hand ? J::array({Pixel(hand->x), Pixel(hand->y)}) : J(nullptr);
  J opened = J::array();
  for (const std::string& link : engine.links.opened()) opened.push_back(link);
  out["opened"] = std::move(opened);
  // Whether the last commit reached the disk, and why not in the player's words.
  eng::SaveHealth save = engine.prefs ? engine.prefs->Health() : eng::SaveHealth{};
  out["save"] = {{"ok", save.ok}, {"reason", save.ok ? J(nullptr) : J(save.reason)}};
  return out;
}

// Needs a running game, as engine() dereferences the engine. The result counts y from the top of
// the window, the form that Pointer() takes.
eng::Vector2 ScriptDriver::WorldToPixel(eng::Vector3 world) {
  eng::Engine& engine = app_->engine();
  if (eng::Camera* cam = engine.MainCamera()) return cam->WorldToScreen(world, engine.screen);
  // Without a camera the input routing takes pixels as world points.
  return {world.x, world.y};
}

// Finds a cell's pixel by the best source at hand: the drawer with the camera, the drawer's world
// position, the field's hook, and last the skin's cell size and anchor. A missing field or cell
// throws BadLine, so callers get a pixel of a real cell or nothing.
eng::Vector2 ScriptDriver::CellPixel(long x, long y) {
  eng::Engine& engine = app_->engine();
  auto* registry = GlobalDataManager::Of(engine);
  FieldData* field = registry ? registry->FieldData() : nullptr;
  if (!field || !field->Rows) throw BadLine{"the field is not there yet"};
  // The range is tested before the casts, because a value such as 4294967296 would turn into cell
  // 0 when cut to 32 bits.
  if (x < 0 || y < 0 || x > INT32_MAX || y > INT32_MAX || !field->GetCell(int32_t(x), int32_t(y)))
    throw BadLine{"the field has no cell (" + std::to_string(x) + ", " + std::to_string(y) + ")"};
  const Cell& cell = *field->GetCell(int32_t(x), int32_t(y));
  if (FieldDrawer* drawer = registry->FieldDrawer()) {
    if (engine.MainCamera()) {
      eng::Vector2 p = drawer->CellScreenPosition(cell.position);  // origin bottom-left
      // Flips y to the top-left origin: in a window 1280 high, 200 from the bottom is 1080 from
      // the top.
      return {p.x, float(engine.screen.height) - p.y};
    }
    return WorldToPixel(drawer->CellWorldPosition(cell.position));
  }
  if (field->hooks.cellWorldPosition) return WorldToPixel(field->hooks.cellWorldPosition(cell));
  // Stands in when no skin controller exists: cells one unit wide with the anchor in their middle.
  eng::Vector2 size{1, 1};
  eng::Vector3 anchor{0.5f, 0.5f, 0};
  if (SkinController* skins = registry->SkinController()) {
    size = skins->currentSkin.cellSize;
    anchor = skins->currentSkin.tileAnchor;
  }
  // Rows count downwards while world y grows upwards, hence the minus. With the default size and
  // anchor, cell (2, 3) lies at (2.5, -2.5).
  return WorldToPixel({(float(cell.position.x) + anchor.x) * size.x, (float(-cell.position.y) + anchor.y) * size.y, 0});
}

// Only the row matters, so the point is the same for each x. The first CellPixel call also proves
// that the registry, the field and the row exist, which is why they are used below without checks.
eng::Vector2 ScriptDriver::OffFieldPixel(long x, long y) {
  (void)x;
  eng::Vector2 a = CellPixel(0, y);
  // Cell (0, y) is the leftmost of its row: step three cells' width further left.
  eng::Vector2 step{0, 0};
  auto* registry = GlobalDataManager::Of(app_->engine());
  FieldData* field = registry->FieldData();
  // The step is measured between two neighbouring cells in pixels, so it follows the camera's
  // zoom. A row of one cell has no neighbour, and one world unit is used instead.
  if (field->GetRowLength(int32_t(y)) > 1) {
    eng::Vector2 c = CellPixel(1, y);
    step = {c.x - a.x, c.y - a.y};
  } else {
    eng::Vector2 c = WorldToPixel({1, 0, 0});
    eng::Vector2 o = WorldToPixel({0, 0, 0});
    step = {c.x - o.x, c.y - o.y};
  }
  // With cell 0 at x 100 and cell 1 at x 180 the step is 80, and the point lands at 100 - 240 =
  // -140.
  return {a.x - 3 * step.x, a.y - 3 * step.y};
}

// Each phase gets a frame of its own, so the game sees press, move and release one after another.
// The pointer id is 0 throughout, which makes them one gesture.
void ScriptDriver::Pointer(int phase, eng::Vector2 px) {
  app_->engine().input.PushPointer(static_cast<eng::PointerPhase>(phase), 0, px);
  RunFrames(1);
}

// Takes four frames. The first move goes just past the drag threshold and the second to the goal:
// with a threshold of 10, a drag from (100, 100) to (100, 300) first moves to (100, 112).
void ScriptDriver::Drag(eng::Vector2 from, eng::Vector2 to) {
  eng::Vector2 d{to.x - from.x, to.y - from.y};
  float len = d.Length();
  // Equal points have no direction, and dividing by a zero length would give NaN; the drag then
  // goes right and comes back.
  eng::Vector2 dir = len > 0 ? eng::Vector2{d.x / len, d.y / len} : eng::Vector2{1, 0};
  float past = app_->engine().input.dragThresholdPx + 2;
  Pointer(int(eng::PointerPhase::Down), from);
  Pointer(int(eng::PointerPhase::Move), {from.x + dir.x * past, from.y + dir.y * past});
  Pointer(int(eng::PointerPhase::Move), to);
  Pointer(int(eng::PointerPhase::Up), to);
}

// Searches the current scene and the persistent objects together, so a name found once in each
// counts as ambiguous. `error` is set only when null is returned.
eng::GameObject* ScriptDriver::FindUnique(eng::Engine& engine, const std::string& path, std::string& error) {
  std::vector<eng::GameObject*> found;
  if (eng::Scene* s = engine.scenes.Current()) found = s->FindBySuffix(path);
  for (eng::GameObject* o : engine.scenes.Persistent().FindBySuffix(path)) found.push_back(o);
  if (found.empty()) {
    error = "no UI object " + path;
    return nullptr;
  }
  if (found.size() > 1) {
    error = path + " is ambiguous: " + std::to_string(found.size()) + " objects end with it (" +
            found[0]->HierarchyPath() + ", " + found[1]->HierarchyPath() + (found.size() > 2 ? ", ..." : "") + ")";
    return nullptr;
  }
  return found[0];
}

// A path that is missing or ambiguous ends the script, but an object that cannot be clicked is
// only reported on the error stream and the script goes on.
void ScriptDriver::Click(const std::string& path) {
  std::string error;
  eng::GameObject* target = FindUnique(app_->engine(), path, error);
  if (!target) throw BadLine{error};
  auto* selectable = target->GetComponent<eng::Selectable>();
  auto* rect = target->GetComponent<eng::RectTransform>();
  if (!selectable || !rect || !selectable->IsInteractable()) {
    err_ << "line " << line_ << ": " << path << " is not interactable" << std::endl;
    return;
  }
  // As a player would, an object inside a scroll view is first scrolled into view.
  if (eng::GameObject* parent = target->parent())
    if (auto* scroll = parent->GetComponentInParent<eng::ScrollRect>()) scroll->ScrollToShow(*rect);
  // Measured after the scrolling above, which may have moved the object.
  eng::Rect r = rect->ScreenRect();
  eng::Vector2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  Pointer(int(eng::PointerPhase::Down), centre);
  // Released where the object is now: a view that scrolls by itself may have moved it.
  r = rect->ScreenRect();
  Pointer(int(eng::PointerPhase::Up), {r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

// A found object that is inactive or has no RectTransform gives a null rect, so a script can ask
// whether something is showing; only a path without a unique match is an error.
nlohmann::ordered_json ScriptDriver::Locate(const std::string& path) {
  std::string error;
  eng::GameObject* target = FindUnique(app_->engine(), path, error);
  if (!target) throw BadLine{error};
  nlohmann::ordered_json line;
  line["path"] = path;
  auto* rect = target->GetComponent<eng::RectTransform>();
  if (!rect || !target->activeInHierarchy()) {
    line["rect"] = nullptr;
    return line;
  }
  eng::RectTransform::LayoutScope layout;
  eng::Rect r = rect->ScreenRect();
  line["rect"] = {Pixel(r.x), Pixel(r.y), Pixel(r.w), Pixel(r.h)};
  return line;
}

// The clock moves before the frame, so the game reads the time that the frame ends at. Once the
// game has quit, remaining and later frames are skipped, and Run() ends after the current command.
void ScriptDriver::RunFrames(long frames) {
  for (long i = 0; i < frames && !quit_; ++i) {
    if (clock_) clock_->Advance(kFrame);
    if (!app_->Frame(kFrame)) {
      quit_ = true;
      break;
    }
  }
}

// The old game is stopped directly and quit_ stays false, so the script carries on in the new one.
void ScriptDriver::Restart(bool kill) {
  if (kill) {
    app_->Kill();
  } else {
    app_->Quit();
  }
  // The same clock object lives on: take it over into the next run.
  if (!StartApp()) throw BadLine{"the game could not start again"};
}

void ScriptDriver::RegisterCommands() {
  commands_["wait"] = [this](const Args& a) {
    NeedArgs(a, 1, "wait SECONDS");
    double s = ParseNumber(a[1], "SECONDS");
    if (s < 0) throw BadLine{"SECONDS must not be negative"};
    // Part frames are carried over so that short waits add up: with 0.5 left over, a wait worth
    // 2.75 frames makes 3.25, of which 3 run and 0.25 is kept.
    double frames = s / kFrame + frameRemainder_;
    // The small addition keeps a quotient like 59.9999999999 from being floored to 59. The
    // remainder then is a tiny negative number that the next wait evens out.
    long whole = static_cast<long>(std::floor(frames + 1e-9));
    frameRemainder_ = frames - whole;
    RunFrames(whole);
  };
  // Runs exactly N frames and leaves the part frame saved by wait alone.
  commands_["frames"] = [this](const Args& a) {
    NeedArgs(a, 1, "frames N");
    long n = ParseInteger(a[1], "N");
    if (n < 0) throw BadLine{"N must not be negative"};
    RunFrames(n);
  };
  // Moves only the wall clock: no frame runs and game time stands still, as if the player had been
  // away. The game notices at its next frame.
  commands_["clock"] = [this](const Args& a) {
    NeedArgs(a, 1, "clock SECONDS");
    double s = ParseNumber(a[1], "SECONDS");
    if (!clock_) throw BadLine{"the wall clock cannot be moved in this mode"};
    clock_->Advance(s);
  };
  commands_["pref"] = [this](const Args& a) {
    NeedArgs(a, 1, "pref KEY");
    // The value stays null for a key that is not stored, which tells it apart from 0 and from an
    // empty string.
    nlohmann::json line = {{"key", a[1]}, {"value", nullptr}};
    if (auto v = app_->engine().prefs->Get(a[1])) {
      if (std::holds_alternative<int64_t>(*v))
        line["value"] = std::get<int64_t>(*v);
      else
        line["value"] = std::get<std::string>(*v);
    }
    // Printed on one line. Bytes that are not valid UTF-8 are replaced, since dump would otherwise
    // throw on them.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  };
  commands_["pref-set"] = [this](const Args& a) {
    // At least four words are needed before a[2] and a[3] may be read; the exact count is checked
    // only for int, as a string may have many words.
    if (a.size() < 4) throw BadLine{"usage: pref-set KEY int V | pref-set KEY string V"};
    if (a[2] == "int") {
      NeedArgs(a, 3, "pref-set KEY int V");
      app_->engine().prefs->SetInt(a[1], ParseInteger(a[3], "V"));
    } else if (a[2] == "string") {
      // The value is the rest of the line as written (single spaces kept).
      std::string v = a[3];
      // Words() has dropped the original spacing, so a run of blanks between two words is stored
      // as one.
      for (size_t i = 4; i < a.size(); ++i) v += " " + a[i];
      app_->engine().prefs->SetString(a[1], v);
    } else {
      throw BadLine{"pref-set type must be int or string, not \"" + a[2] + "\""};
    }
  };
  // Tells the engine directly and runs no frame; a script that wants to see the effect over time
  // adds frames or wait. The same goes for pause and resume.
  commands_["focus"] = [this](const Args& a) {
    NeedArgs(a, 1, "focus lost|gained");
    if (a[1] == "lost")
      app_->engine().NotifyFocus(false);
    else if (a[1] == "gained")
      app_->engine().NotifyFocus(true);
    else
      throw BadLine{"focus takes lost or gained, not \"" + a[1] + "\""};
  };
  commands_["pause"] = [this](const Args& a) {
    NeedArgs(a, 0, "pause");
    app_->engine().NotifyPause(true);
  };
  commands_["resume"] = [this](const Args& a) {
    NeedArgs(a, 0, "resume");
    app_->engine().NotifyPause(false);
  };
  commands_["back"] = [this](const Args& a) {
    NeedArgs(a, 0, "back");
    // The key is held for one whole frame. Its release is only queued here and is taken up by the
    // next frame that runs.
    app_->engine().input.PushKey(eng::Key::Escape, true);
    RunFrames(1);
    app_->engine().input.PushKey(eng::Key::Escape, false);
  };
  commands_["key"] = [this](const Args& a) {
    NeedArgs(a, 1, "key NAME");
    // The name is resolved first, so an unknown key throws before anything is pressed.
    const int key = KeyCode(a[1]);
    app_->engine().input.PushKey(key, true);
    RunFrames(1);
    app_->engine().input.PushKey(key, false);
  };
  commands_["screenshot"] = [this](const Args& a) {
    NeedArgs(a, 1, "screenshot FILE");
    if (!app_->backend().HasWindow()) throw BadLine{"screenshot needs the window (it is not available headless)"};
    if (!app_->backend().Screenshot(app_->engine(), a[1])) throw BadLine{"could not write " + a[1]};
  };
  commands_["tap"] = [this](const Args& a) {
    NeedArgs(a, 2, "tap X Y");
    // Both phases use the same pixel, worked out before the press, so the release does not follow
    // a cell that moves meanwhile.
    eng::Vector2 px = CellPixel(ParseInteger(a[1], "X"), ParseInteger(a[2], "Y"));
    Pointer(int(eng::PointerPhase::Down), px);
    Pointer(int(eng::PointerPhase::Up), px);
  };
  commands_["drag"] = [this](const Args& a) {
    NeedArgs(a, 4, "drag X1 Y1 X2 Y2");
    // Both cells are looked up before the pointer goes down, so a bad coordinate never leaves a
    // press without its release.
    eng::Vector2 from = CellPixel(ParseInteger(a[1], "X1"), ParseInteger(a[2], "Y1"));
    eng::Vector2 to = CellPixel(ParseInteger(a[3], "X2"), ParseInteger(a[4], "Y2"));
    Drag(from, to);
  };
  commands_["drag-out"] = [this](const Args& a) {
    NeedArgs(a, 2, "drag-out X Y");
    long x = ParseInteger(a[1], "X"), y = ParseInteger(a[2], "Y");
    Drag(CellPixel(x, y), OffFieldPixel(x, y));
  };
  commands_["click"] = [this](const Args& a) {
    NeedArgs(a, 1, "click PATH");
    Click(a[1]);
  };
  commands_["locate"] = [this](const Args& a) {
    NeedArgs(a, 1, "locate PATH");
    out_ << Locate(a[1]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  };
  commands_["dump"] = [this](const Args& a) {
    NeedArgs(a, 0, "dump");
    // endl flushes each dump, so a program that reads the output through a pipe gets the answer
    // before it sends the next command.
    out_ << Dump(app_->engine()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  };
  commands_["ads"] = [this](const Args& a) {
    NeedArgs(a, 1, "ads ready|none|fail");
    if (a[1] == "ready")
      adsMode_ = AdsMode::Ready;
    else if (a[1] == "none")
      adsMode_ = AdsMode::None;
    else if (a[1] == "fail")
      adsMode_ = AdsMode::Fail;
    else
      throw BadLine{"ads takes ready, none or fail, not \"" + a[1] + "\""};
    // Acts on the running game at once; StartApp() repeats it for later ones.
    ApplyAdsMode();
  };
  commands_["restart"] = [this](const Args& a) {
    NeedArgs(a, 0, "restart");
    Restart(false);
  };
  commands_["kill"] = [this](const Args& a) {
    NeedArgs(a, 0, "kill");
    Restart(true);
  };
  commands_["quit"] = [this](const Args& a) {
    NeedArgs(a, 0, "quit");
    // Only raises the flag: Run() leaves its loop and does the actual quitting, so the game is
    // shut down in one place.
    quit_ = true;
  };
}

// Returns 1 when the first start fails, 2 after a bad line, and otherwise the game's own exit
// status. The end of the input counts as a quit.
int ScriptDriver::Run(std::istream& in) {
  if (!StartApp()) return 1;
  std::string text;
  int status = 0;
  while (!quit_ && std::getline(in, text)) {
    // Blank and comment lines are counted too, so that messages give the line's number in the
    // script.
    ++line_;
    // A hash starts a comment anywhere in the line, even inside the value of pref-set.
    if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    Args args = Words(text);
    if (args.empty()) continue;
    auto it = commands_.find(args[0]);
    try {
      // Thrown inside the try block, so an unknown command is reported in the same way as a bad
      // argument.
      if (it == commands_.end()) throw BadLine{"unknown command \"" + args[0] + "\""};
      it->second(args);
    } catch (const BadLine& bad) {
      err_ << "line " << line_ << ": " << bad.message << std::endl;
      status = 2;
      break;
    }
  }
  if (app_) {
    // Read before Quit(), which destroys the engine. After a failed restart there is no engine,
    // and running() guards against reading it.
    int exitStatus = app_->running() ? app_->engine().exitStatus : 0;
    app_->Quit();
    // A bad line's status takes precedence over the game's own.
    if (status == 0) status = exitStatus;
  }
  return status;
}

}  // namespace qm
