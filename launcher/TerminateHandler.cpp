// Replaces libstdc++'s verbose terminate handler, which nothing here can show.
//
// Statically linked, the library's handler brings its demangler and printf with it: over
// 100 KB of an exe whose budget is 256 KB. Terminate means a bug (an exception that escaped
// a noexcept function), and a GUI program has no console to print its name to.

#include <cstdlib>

namespace __gnu_cxx {

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the library's name
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
