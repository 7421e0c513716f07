#include "cli/GlobMatch.h"

#include <fnmatch.h>
#include <locale.h>

namespace zendrel::cli {

namespace {

// Case folding must know more than ASCII (names are often Cyrillic) whatever
// locale the user runs under, so fnmatch runs in UTF-8 for the call.
class Utf8Matching {
public:
    Utf8Matching() {
        static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (utf8 != nullptr) previous_ = ::uselocale(utf8);
    }
    ~Utf8Matching() {
        if (previous_ != nullptr) ::uselocale(previous_);
    }
    Utf8Matching(const Utf8Matching&) = delete;
    Utf8Matching& operator=(const Utf8Matching&) = delete;

private:
    locale_t previous_ = nullptr;
};

}  // namespace

bool GlobMatches(const std::string& pattern, const std::string& name, bool caseSensitive) {
    const Utf8Matching utf8;
    const int flags = FNM_NOESCAPE | (caseSensitive ? 0 : FNM_CASEFOLD);
    return ::fnmatch(pattern.c_str(), name.c_str(), flags) == 0;
}

}  // namespace zendrel::cli
