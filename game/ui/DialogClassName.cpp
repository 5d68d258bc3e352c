/*
 * Turns a type_info into a short class name, falling back to the raw type name when demangling
 * fails.
 */
#include "game/ui/DialogClassName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace qm {

std::string ReadableClassName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string full = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
  // Keep the last name of a qualified name ("qm::ui::MessageBoxLevelUp" -> "MessageBoxLevelUp").
  size_t end = full.find('<');
  // Searching back from the first '<' skips scopes inside template arguments: "qm::Box<eng::Text>"
  // gives "Box<eng::Text>".
  size_t colon = full.rfind("::", end == std::string::npos ? std::string::npos : end);
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace qm
