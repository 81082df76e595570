#include <new>

// libstdc++'s containers and strings report a misuse (a length past
// max_size, an index out of range) through these functions, whose own
// definitions build std::logic_error and its kin: that links the old
// reference-counted string, its random_device and formatted messages (about
// 80 KB) into the DLL. The executing call turns every exception into the same
// internal-failure status and never reads one's type or text, so throwing
// bad_alloc, which is linked anyway, loses nothing. libstdc++ defines these
// in one archive member (GCC 12: functexcept.o); should a toolchain need
// another function of that member, the link fails on a duplicate symbol
// rather than mixing the two.
namespace std {
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_alloc(); }
void __throw_length_error(const char*) { throw bad_alloc(); }
void __throw_logic_error(const char*) { throw bad_alloc(); }
void __throw_out_of_range_fmt(const char*, ...) { throw bad_alloc(); }
}  // namespace std
