#include <cstdlib>
#include <exception>

// libstdc++'s default terminate handler prints the exception's demangled
// type, which links the whole C++ demangler (about 46 KB) into the DLL.
// Nothing may escape RunTimeExecute anyway, so a plain abort does; defining
// the handler here keeps libstdc++'s own, and the demangler, out.
namespace __cxxabiv1 {
std::terminate_handler __terminate_handler = std::abort;
}
