#pragma once
#include <cstdlib>
#include <string>

namespace sh::test {

// std::system with a result that may be dropped: fortified glibc marks std::system's own result
// as one to use, and a cast to void does not quiet that.
inline int Shell(const std::string& command) {
    return std::system(command.c_str());
}

}  // namespace sh::test
