/*
 * Wraps the system's dynamic loader: Open tries names in turn and keeps the first that loads,
 * Symbol looks up addresses in it, and LoadedPath tells where a loaded library came from. In the
 * browser build these report that nothing is there.
 */
#include "engine/platform/SharedLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>
#endif

namespace eng {

#ifdef __EMSCRIPTEN__

// The browser build links everything in: there is nothing to load.
SharedLibrary SharedLibrary::Open(std::initializer_list<const char*>, std::string* error) {
  if (error) *error = "no libraries are loaded in the browser";
  return {};
}
void* SharedLibrary::Symbol(const char*) const { return nullptr; }
std::string SharedLibrary::LoadedPath(const char*) { return {}; }

#else

SharedLibrary SharedLibrary::Open(std::initializer_list<const char*> names, std::string* error) {
  SharedLibrary library;
  for (const char* name : names) {
    // RTLD_NOW resolves the library's functions now, so an unresolved one fails here and the next
    // name is tried, instead of failing at a later call.
    library.handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library.handle_) break;
    if (error) {
      const char* why = dlerror();
      *error = why ? why : name;
    }
  }
  return library;
}

void* SharedLibrary::Symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

std::string SharedLibrary::LoadedPath(const char* name) {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking never
  // loads it.
  void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return {};
  std::string path;
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
  dlclose(handle);  // only drops the count RTLD_NOLOAD added
  return path;
}

#endif

}  // namespace eng
