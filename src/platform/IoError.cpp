/*
 * Builds the message in the constructor taking only a reason; the two with an errno value delegate
 * to it.
 */
#include "platform/IoError.h"

#include <cstring>

namespace zendrel {

IoError::IoError(const std::string& fileName, const std::string& what, int error)
    : IoError(fileName, what, std::string(std::strerror(error))) {
    // Set in the body, since a delegating constructor can have no other member initializers.
    error_ = error;
}

IoError::IoError(const std::string& fileName, const std::string& what, const std::string& reason)
    : std::runtime_error(fileName + ": " + what + ": " + reason), fileName_(fileName), reason_(reason) {}

IoError::IoError(const std::string& fileName, const std::string& what, int error, const std::string& reason)
    : IoError(fileName, what, reason) {
    error_ = error;
}

}  // namespace zendrel
