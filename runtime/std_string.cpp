// The standard string's members, compiled here: the library's header
// leaves them to the toolchain's runtime library, which these programs do
// not link (it is built for the Pentium Pro and with exceptions).
#include <string>

template class std::basic_string<char>;
