// Failures of the file system: they carry the file's name and the system's reason.
#pragma once

#include <stdexcept>
#include <string>

namespace zendrel {

class IoError : public std::runtime_error {
public:
    // "FILE: WHAT: REASON" from errno, e.g. "/out/a.txt: cannot create: Permission denied".
    IoError(const std::string& fileName, const std::string& what, int error);
    IoError(const std::string& fileName, const std::string& what, const std::string& reason);
    // Error in own words, e.g. EAGAIN as "file is in use".
    IoError(const std::string& fileName, const std::string& what, int error, const std::string& reason);

    const std::string& FileName() const { return fileName_; }
    int Error() const { return error_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string fileName_;
    std::string reason_;
    int error_ = 0;
};

// Damaged data inside a volume: a block beyond its end, corrupt or short
// compressed data. The message is the reason alone; callers add the entry.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zendrel
