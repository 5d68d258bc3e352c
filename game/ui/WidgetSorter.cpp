/*
 * Decides when a cross-promotion is due. Start arms a delay, after which Update fetches the
 * settings once and hands the body to ParseConfig; until that succeeds with the switch on, the
 * default settings keep promotions off. Three triggers then compare the game with those settings:
 * the day check that Update runs about once a second, the level-up event, and NewElementUnlocked.
 * They all end in ShowCrossPromo, which may raise the needPromo flag; TakeNeedPromo hands the flag
 * over and clears it. The first-run time, the days already used and the fact of an earlier
 * promotion live in the preferences, so they outlast a session.
 */
#include "game/ui/WidgetSorter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/net/HttpGet.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/core/ElementData.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/economy/DateTimeStamp.h"
#include "game/economy/ExperienceManager.h"
#include "game/economy/MyRandom.h"

namespace qm {

namespace {
constexpr const char* kTag = "CROSS PROMO: ";

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Empty parts are kept: "1,,2" gives "1", "" and "2", and an empty value gives one empty part.
// WholeNumbers relies on this to reject a stray comma.
std::vector<std::string> SplitCommas(const std::string& value) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = value.find(',', start);
    out.push_back(Trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// Every part a whole number, or nothing.
std::optional<std::vector<int32_t>> WholeNumbers(const std::string& value) {
  std::vector<int32_t> out;
  for (const std::string& part : SplitCommas(value)) {
    int32_t n = 0;
    auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // The end-pointer test rejects trailing text such as "3x", which from_chars would otherwise
    // read as 3; a number beyond int32_t fails through ec. One bad part drops the whole list.
    if (part.empty() || ec != std::errc() || p != part.data() + part.size()) return std::nullopt;
    out.push_back(n);
  }
  return out;
}

// Text as a server should send it: no NUL or other control characters besides tab and line ends.
bool IsText(const std::string& body) {
  return std::none_of(body.begin(), body.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // the cast lets UTF-8 text through.
    auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7f;
  });
}
}  // namespace

WidgetSorter::WidgetSorter() = default;
WidgetSorter::~WidgetSorter() = default;

bool WidgetSorter::PlainPackageId(const std::string& id) {
  return !id.empty() && id.size() <= 255 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '.' || c == '_';
         });
}

bool WidgetSorter::ParseConfig(const std::string& text) {
  if (text.size() > MAX_TEXT_BYTES) {
    eng::Log::Error(std::string(kTag) + "the settings text is larger than " + std::to_string(MAX_TEXT_BYTES) +
                    " bytes; ignored");
    return false;
  }
  if (!IsText(text)) {
    eng::Log::Error(std::string(kTag) + "the settings are not text; ignored");
    return false;
  }
  // Settings are gathered in a fresh object, so a key absent from the text falls back to its
  // default instead of keeping the value of an earlier parse. Games go straight into gameList and
  // add up until Start clears it.
  WidgetSorterInfo info;
  size_t start = 0;
  int lineNumber = 0;
  // The <= lets a last line without a line end be read: for "a\nb", start goes 0, 2, 4 and the
  // loop stops since 4 is past the size 3. A final line end only adds one empty line, which is
  // skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t blank = line.find_first_of(" \t");
    if (blank == std::string::npos) continue;
    const std::string key = Lower(line.substr(0, blank));
    const std::string value = Trim(line.substr(blank + 1));
    if (key.empty() || value.empty()) continue;
    auto skip = [&](const std::string& why) {
      eng::Log::Error(std::string(kTag) + "settings line " + std::to_string(lineNumber) + " (" + key + ") " + why +
                      "; skipped");
    };
    // Keys match by their start, so "levels_x" also counts as levels. When a setting is repeated,
    // the later valid line replaces the earlier one, except for games.
    if (key.rfind("cross_promo_enable", 0) == 0) {
      const std::string v = Lower(value);
      if (v == "true" || v == "false")
        info.crossPromoEnable = v == "true";
      else
        skip("is not true or false");
    } else if (key.rfind("levels", 0) == 0 || key.rfind("days", 0) == 0) {
      auto numbers = WholeNumbers(value);
      if (!numbers)
        skip("holds something that is not a whole number");
      else
        (key[0] == 'l' ? info.levels : info.days) = std::move(*numbers);
    } else if (key.rfind("elements", 0) == 0) {
      info.elements.clear();
      // Names are lower-cased here because NewElementUnlocked compares them exactly with the
      // element's key.
      for (const std::string& name : SplitCommas(value)) info.elements.push_back(Lower(name));
    } else if (key.rfind("game", 0) == 0) {
      std::vector<std::string> parts = SplitCommas(value);
      if (parts.size() != 2) continue;
      for (auto& p : parts) p = Lower(p);
      if (!PlainPackageId(parts[1]))
        skip("names a store id that is not a plain package id");
      else
        gameList.push_back({parts[0], parts[1]});
    }
  }
  widgetSorterInfo = std::move(info);
  return true;
}

void WidgetSorter::Start() {
  needPromo = false;
  gameList.clear();
  if (auto* r = GlobalDataManager::Of(engine())) {
    if (!config) config = r->Config();
    if (!eventManager) eventManager = r->EventManager();
    if (!experienceManager) experienceManager = r->ExperienceManager();
    if (!elementDataManager) elementDataManager = r->ElementDataManager();
  }
  // With the local switch off, no fetch is armed and no level-up listener is added; Update still
  // runs, so CheckDays can record the first-run time.
  if (!config || !config->crossPromoEnable) return;
  widgetSorterInfo = WidgetSorterInfo{};
  fetchWait_ = FETCH_DELAY;
  if (eventManager && !listening_) {
    listening_ = true;
    eventManager->StartListening(GameEvent_LEVEL_UP, this, &WidgetSorter::OnLevelUp);
  }
}

void WidgetSorter::OnDestroy() {
  request_.reset();
  if (listening_ && eventManager) eventManager->StopAllOf(this);
}

void WidgetSorter::StartFetch() {
  if (!config || config->serverURL.empty()) {
    eng::Log::Info(std::string(kTag) + "no settings address; the cross-promotion stays off");
    return;
  }
  request_ = std::make_unique<eng::HttpGet>(config->serverURL,
                                            eng::HttpGet::Limits{5000, 10000, MAX_TEXT_BYTES});
}

void WidgetSorter::Update() {
  const double dt = engine().time.DeltaTime();
  // The countdown passes below zero once and then stays negative, which is what keeps the fetch
  // from starting again; a failed fetch is therefore not retried until Start arms it anew.
  if (fetchWait_ >= 0) {
    fetchWait_ -= dt;
    if (fetchWait_ < 0) StartFetch();
  }
  if (request_) {
    if (auto result = request_->Poll()) {
      request_.reset();
      if (result->ok)
        ParseConfig(result->body);
      else
        eng::Log::Info(std::string(kTag) + "the settings could not be fetched: " + result->error);
    }
  }
  timeOfPlay += dt;
  if (timeOfPlay >= 1.0) {
    // timeOfPlay is only the time since the last check, and the excess is dropped: with frames of
    // 0.4 s the check runs at 1.2 s and counting restarts from 0.
    timeOfPlay = 0;
    CheckDays();
  }
}

void WidgetSorter::CheckDays() {
  eng::IPreferenceStore* prefs = engine().prefs;
  const eng::IWallClock* clock = engine().wallClock;
  if (!prefs || !clock) return;
  std::string stored = prefs->GetString(TIME_OF_PLAY, "0");
  // "0" stands for nothing stored and is passed on as empty text. A result of MinValue makes the
  // present moment the start, saved before the switches are tested, so the days count even while
  // promotions are off.
  DateTimeStamp first = DateTimeStamp::Parse(stored == "0" ? "" : stored, DateTimeStamp::MinValue(), TIME_OF_PLAY);
  if (first.IsMinValue()) {
    first = DateTimeStamp::NowLocal(*clock);
    prefs->SetString(TIME_OF_PLAY, first.ToString());
  }
  if (!BothEnabled()) return;
  const double t = std::trunc(first.SecondsSince(*clock));
  std::set<int32_t> used;
  const std::string savedDays = prefs->GetString(DAY_CHECK, "");
  if (!savedDays.empty()) {
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, fails
    // is_array and is handled as an empty list.
    auto j = nlohmann::json::parse(savedDays, nullptr, false);
    if (j.is_array()) {
      for (const auto& d : j)
        if (d.is_number_integer()) used.insert(d.get<int32_t>());
    } else {
      eng::Log::Error(std::string(kTag) + "\"CrossPromoDayCheck\" is not a JSON array; read as empty");
    }
  }
  for (int32_t d : widgetSorterInfo.days) {
    // The comparison is strict and in double, since day counts from 24856 up would overflow
    // int32_t once turned into seconds. With days 1, 2, 3 and 216000 s elapsed, 86400 and 172800
    // are passed but 259200 is not, so days 1 and 2 are both handled in this call.
    if (!(t > static_cast<double>(d) * 86400.0) || used.count(d)) continue;
    // The day is marked and saved before ShowCrossPromo draws, so a day whose draw fails is spent
    // and not tried again. The set also stops a day listed twice from counting twice.
    used.insert(d);
    prefs->SetString(DAY_CHECK, nlohmann::json(used).dump());
    ShowCrossPromo();
  }
}

bool WidgetSorter::BothEnabled() const {
  // Both the local configuration and the fetched settings must agree; either one can switch
  // promotions off.
  return config && config->crossPromoEnable && widgetSorterInfo.crossPromoEnable;
}

void WidgetSorter::OnLevelUp() {
  if (!BothEnabled() || !experienceManager) return;
  for (int32_t level : widgetSorterInfo.levels)
    if (level == experienceManager->Level()) ShowCrossPromo();
}

void WidgetSorter::NewElementUnlocked(const ElementId& id) {
  if (!BothEnabled() || !elementDataManager) return;
  const ElementDataItem* item = elementDataManager->GetElementData(id);
  if (!item) return;
  for (const std::string& name : widgetSorterInfo.elements)
    if (name == item->key) ShowCrossPromo();
}

void WidgetSorter::ShowCrossPromo() {
  eng::IPreferenceStore* prefs = engine().prefs;
  // The first promotion is certain; once DID_SHOW is stored, a draw above 1 ends the call, so
  // later triggers seldom succeed. Without a preference store there is no draw and each call
  // raises the flag.
  if (prefs && prefs->GetInt(DID_SHOW, 0) == 1) {
    if (MyRandom::GetRandom(RANDOM_STREAM, 0, 100) > 1) return;
  }
  if (prefs) prefs->SetInt(DID_SHOW, 1);
  eng::Log::Info("ShowCrossPromo");
  needPromo = true;
}

bool WidgetSorter::TakeNeedPromo() {
  // Several triggers before the flag is taken still yield one promotion, as it is a flag and not a
  // count.
  const bool due = needPromo;
  needPromo = false;
  return due;
}

std::string WidgetSorter::GetGameId() const { return gameList.empty() ? std::string() : gameList.front().gameId; }

}  // namespace qm
