#include <cstdlib>

// libstdc++'s default terminate handler prints the exception's demangled
// type name, which links the whole C++ demangler and stdio (about 46 KB)
// into the DLL. Nothing may leave RunTimeExecute anyway, so a plain abort
// will do; defining the handler here keeps libstdc++'s own out of the link.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
