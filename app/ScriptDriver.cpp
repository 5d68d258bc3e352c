#include "app/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/time/WallClock.h"

namespace qm {

double ParseNumber(const std::string& text, const char* what) {
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v))
    throw ScriptDriver::BadLine{std::string(what) + " must be a number, not \"" + text + "\""};
  return v;
}

long ParseInteger(const std::string& text, const char* what) {
  long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size())
    throw ScriptDriver::BadLine{std::string(what) + " must be a whole number, not \"" + text + "\""};
  return v;
}

namespace {
void NeedArgs(const std::vector<std::string>& a, size_t n, const char* usage) {
  if (a.size() != n + 1) throw ScriptDriver::BadLine{std::string("usage: ") + usage};
}
}  // namespace

ScriptDriver::ScriptDriver(std::function<std::unique_ptr<Application>()> makeApp,
                           std::shared_ptr<eng::ManualWallClock> clock, std::ostream& out, std::ostream& err)
    : makeApp_(std::move(makeApp)), clock_(std::move(clock)), out_(out), err_(err) {
  RegisterCommands();
}

ScriptDriver::~ScriptDriver() = default;

bool ScriptDriver::StartApp() {
  app_ = makeApp_();
  if (!app_ || !app_->Start()) {
    err_ << "quillmoor: the game could not start" << std::endl;
    return false;
  }
  return true;
}

void ScriptDriver::RunFrames(long frames) {
  for (long i = 0; i < frames && !quit_; ++i) {
    if (clock_) clock_->Advance(kFrame);
    if (!app_->Frame(kFrame)) {
      quit_ = true;
      break;
    }
  }
}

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
    double frames = s / kFrame + frameRemainder_;
    long whole = static_cast<long>(std::floor(frames + 1e-9));
    frameRemainder_ = frames - whole;
    RunFrames(whole);
  };
  commands_["frames"] = [this](const Args& a) {
    NeedArgs(a, 1, "frames N");
    long n = ParseInteger(a[1], "N");
    if (n < 0) throw BadLine{"N must not be negative"};
    RunFrames(n);
  };
  commands_["clock"] = [this](const Args& a) {
    NeedArgs(a, 1, "clock SECONDS");
    double s = ParseNumber(a[1], "SECONDS");
    if (!clock_) throw BadLine{"the wall clock cannot be moved in this mode"};
    clock_->Advance(s);
  };
  commands_["pref"] = [this](const Args& a) {
    NeedArgs(a, 1, "pref KEY");
    nlohmann::json line = {{"key", a[1]}, {"value", nullptr}};
    if (auto v = app_->engine().prefs->Get(a[1])) {
      if (std::holds_alternative<int64_t>(*v))
        line["value"] = std::get<int64_t>(*v);
      else
        line["value"] = std::get<std::string>(*v);
    }
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
  };
  commands_["pref-set"] = [this](const Args& a) {
    if (a.size() < 4) throw BadLine{"usage: pref-set KEY int V | pref-set KEY string V"};
    if (a[2] == "int") {
      NeedArgs(a, 3, "pref-set KEY int V");
      app_->engine().prefs->SetInt(a[1], ParseInteger(a[3], "V"));
    } else if (a[2] == "string") {
      // The value is the rest of the line as written (single spaces kept).
      std::string v = a[3];
      for (size_t i = 4; i < a.size(); ++i) v += " " + a[i];
      app_->engine().prefs->SetString(a[1], v);
    } else {
      throw BadLine{"pref-set type must be int or string, not \"" + a[2] + "\""};
    }
  };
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
    app_->engine().input.PushKey(eng::Key::Escape, true);
    RunFrames(1);
    app_->engine().input.PushKey(eng::Key::Escape, false);
  };
  commands_["screenshot"] = [this](const Args& a) {
    NeedArgs(a, 1, "screenshot FILE");
    if (!app_->backend().HasWindow()) throw BadLine{"screenshot needs the window (it is not available headless)"};
    if (!app_->backend().Screenshot(app_->engine(), a[1])) throw BadLine{"could not write " + a[1]};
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
    quit_ = true;
  };
}

int ScriptDriver::Run(std::istream& in) {
  if (!StartApp()) return 1;
  std::string text;
  int status = 0;
  while (!quit_ && std::getline(in, text)) {
    ++line_;
    if (auto hash = text.find('#'); hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    Args args;
    for (std::string w; words >> w;) args.push_back(w);
    if (args.empty()) continue;
    auto it = commands_.find(args[0]);
    try {
      if (it == commands_.end()) throw BadLine{"unknown command \"" + args[0] + "\""};
      it->second(args);
    } catch (const BadLine& bad) {
      err_ << "line " << line_ << ": " << bad.message << std::endl;
      status = 2;
      break;
    }
  }
  if (app_) {
    int exitStatus = app_->running() ? app_->engine().exitStatus : 0;
    app_->Quit();
    if (status == 0) status = exitStatus;
  }
  return status;
}

}  // namespace qm
