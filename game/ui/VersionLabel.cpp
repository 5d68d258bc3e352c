/*
 * Puts together the version text and writes it once into the text on the same object. Start reads
 * the build number from the data folder and passes it with the build type to LabelText.
 */
#include "game/ui/VersionLabel.h"

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Widgets.h"

#ifndef QM_VERSION
// Used only when the build does not define QM_VERSION itself.
#define QM_VERSION "0.0.0"
#endif

namespace qm {

std::string Version::ApplicationVersion() { return QM_VERSION; }

bool Version::DebugBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

std::string Version::LabelText(const std::string& buildNumber, bool debugBuild) {
  std::string label = ApplicationVersion();
  if (!buildNumber.empty()) label += "." + buildNumber;
  if (debugBuild) label += "d";
  return label;
}

std::string Version::ReadBuildNumber(const eng::Engine& engine) {
  std::ifstream in(engine.data.Root() / (std::string(BUILD_NUMBER_RESOURCE) + ".txt"));
  if (!in) {
    eng::Log::Trace(std::string("VERSION: no ") + BUILD_NUMBER_RESOURCE + " resource; the label shows the version alone");
    return "";
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  const char* space = " \t\r\n\f\v";
  size_t b = s.find_first_not_of(space);
  // A file with nothing but white space counts as no build number. For " 42\n", b is 1 and e is 2,
  // so two characters are kept.
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(space);
  return s.substr(b, e - b + 1);
}

void Version::Start() {
  auto* text = gameObject().GetComponent<eng::Text>();
  if (!text) return;
  text->SetText(LabelText(ReadBuildNumber(engine()), DebugBuild()));
}

}  // namespace qm
