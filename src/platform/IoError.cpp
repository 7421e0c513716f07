#include "platform/IoError.h"

#include <cstring>

#ifdef _WIN32
#include "platform/windows/WindowsError.h"
#endif

namespace zendrel {

namespace {

// Worded as on Linux everywhere, so that messages do not depend on the system.
std::string ReasonOf(int error) {
#ifdef _WIN32
    return ErrnoText(error);
#else
    return std::strerror(error);
#endif
}

}  // namespace

IoError::IoError(const std::string& fileName, const std::string& what, int error)
    : IoError(fileName, what, ReasonOf(error)) {
    error_ = error;
}

IoError::IoError(const std::string& fileName, const std::string& what, const std::string& reason)
    : std::runtime_error(fileName + ": " + what + ": " + reason), fileName_(fileName), reason_(reason) {}

IoError::IoError(const std::string& fileName, const std::string& what, int error, const std::string& reason)
    : IoError(fileName, what, reason) {
    error_ = error;
}

}  // namespace zendrel
