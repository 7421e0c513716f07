/*
 * Converts text between a named code page and UTF-8 through a pair of iconv descriptors, opened by
 * the constructor and closed by the destructor. Both directions go through Convert, which takes
 * the whole input or gives nothing; pure ASCII skips it where the code page allows.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace zendrel {

namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::string> Convert(iconv_t descriptor, std::string_view input) {
    // Puts the descriptor back in its initial shift state, as an earlier conversion may have
    // stopped halfway.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    while (inLeft > 0) {
        if (iconv(descriptor, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) continue;
        // Input that is invalid or ends inside a character fails the whole conversion; only a full
        // output buffer is carried on from. iconv has by then moved in and out past what it
        // converted, and out is worked out anew because resizing may move the buffer.
        if (errno != E2BIG) return std::nullopt;
        const std::size_t used = output.size() - outLeft;
        output.resize(output.size() * 2);
        out = output.data() + used;
        outLeft = output.size() - used;
    }
    // Writes what a stateful encoding needs to return to its initial state, so it comes before the
    // output is cut to length.
    if (iconv(descriptor, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
}

iconv_t Descriptor(std::uintptr_t converter) { return reinterpret_cast<iconv_t>(converter); }

}  // namespace

const char* DefaultCodePage() { return "windows-1252"; }

CodePage::CodePage(std::string name) : name_(std::move(name)) {
    const iconv_t toUtf8 = iconv_open("UTF-8", name_.c_str());
    const iconv_t fromUtf8 = iconv_open(name_.c_str(), "UTF-8");
    if (toUtf8 == kNoDescriptor || fromUtf8 == kNoDescriptor) {
        // The destructor does not run when the constructor throws, so the descriptor that did open
        // is closed here.
        if (toUtf8 != kNoDescriptor) iconv_close(toUtf8);
        if (fromUtf8 != kNoDescriptor) iconv_close(fromUtf8);
        throw std::invalid_argument("unknown code page: " + name_);
    }
    toUtf8_ = reinterpret_cast<std::uintptr_t>(toUtf8);
    fromUtf8_ = reinterpret_cast<std::uintptr_t>(fromUtf8);
    std::string ascii;
    for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
    // True only when each byte from 1 to 0x7F converts to itself.
    asciiCompatible_ = Convert(toUtf8, ascii) == ascii;
}

CodePage::~CodePage() {
    iconv_close(Descriptor(toUtf8_));
    iconv_close(Descriptor(fromUtf8_));
}

std::optional<std::string> CodePage::ToUtf8(std::string_view bytes) const {
    if (asciiCompatible_ && IsAscii(bytes)) return std::string(bytes);
    return Convert(Descriptor(toUtf8_), bytes);
}

std::string CodePage::ToUtf8Lossy(std::string_view bytes) const {
    if (auto whole = ToUtf8(bytes)) return std::move(*whole);
    std::string result;
    for (char byte : bytes) {
        // A byte that does not convert alone becomes U+FFFD, so this always gives a result.
        auto one = Convert(Descriptor(toUtf8_), std::string_view(&byte, 1));
        result += one ? *one : "\xEF\xBF\xBD";
    }
    return result;
}

std::optional<std::string> CodePage::FromUtf8(std::string_view text) const {
    if (asciiCompatible_ && IsAscii(text)) return std::string(text);
    return Convert(Descriptor(fromUtf8_), text);
}

}  // namespace zendrel
