#pragma once
// A library the game loads when it first needs it instead of linking it: the
// first of several file names that loads, and its functions by name. Libraries
// loaded this way stay loaded for the rest of the run.
#include <initializer_list>
#include <string>

namespace eng {

class SharedLibrary {
 public:
  // The first of `names` that loads (with what it needs), or an empty library;
  // `error` gets the loader's reason for the last name tried.
  static SharedLibrary Open(std::initializer_list<const char*> names, std::string* error = nullptr);

  bool loaded() const { return handle_ != nullptr; }
  // Sets `fn` to the function `name`; false (fn null) when the library lacks it.
  template <class Fn>
  bool Get(Fn& fn, const char* name) const {
    fn = reinterpret_cast<Fn>(Symbol(name));
    return fn != nullptr;
  }
  // The file of the library `name` when it is already loaded in this process
  // (by us or by another library that needs it), else "".
  static std::string LoadedPath(const char* name);

 private:
  void* Symbol(const char* name) const;
  void* handle_ = nullptr;
};

}  // namespace eng
