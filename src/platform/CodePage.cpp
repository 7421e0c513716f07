/*
 * Converts through two iconv descriptors, one for each direction, opened once and kept for the
 * object's life. Pure ASCII skips iconv if the constructor's probe found that the code page leaves
 * it unchanged. A conversion gives the whole text or nothing; only the lossy form then falls back
 * to single bytes.
 */
#include "platform/CodePage.h"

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
    // Back to the initial shift state: an earlier conversion that failed halfway may have left
    // another.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    while (inLeft > 0) {
        if (iconv(descriptor, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) continue;
        // Only a full output can be mended, by growing it. An invalid or cut-off character ends
        // the conversion.
        if (errno != E2BIG) return std::nullopt;
        const std::size_t used = output.size() - outLeft;
        output.resize(output.size() * 2);
        // Resizing may move the string, so the write position is worked out again from the bytes
        // used.
        out = output.data() + used;
        outLeft = output.size() - used;
    }
    // Lets a stateful encoding write the sequence that returns it to its initial state.
    if (iconv(descriptor, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
}

}  // namespace

CodePage::CodePage(std::string name) : name_(std::move(name)) {
    toUtf8_ = iconv_open("UTF-8", name_.c_str());
    fromUtf8_ = iconv_open(name_.c_str(), "UTF-8");
    if (toUtf8_ == kNoDescriptor || fromUtf8_ == kNoDescriptor) {
        // The destructor does not run for an object whose constructor throws, so whichever
        // descriptor did open is closed here.
        if (toUtf8_ != kNoDescriptor) iconv_close(toUtf8_);
        if (fromUtf8_ != kNoDescriptor) iconv_close(fromUtf8_);
        throw std::invalid_argument("unknown code page: " + name_);
    }
    std::string ascii;
    for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
    asciiCompatible_ = Convert(toUtf8_, ascii) == ascii;
}

CodePage::~CodePage() {
    iconv_close(toUtf8_);
    iconv_close(fromUtf8_);
}

std::optional<std::string> CodePage::ToUtf8(std::string_view bytes) const {
    if (asciiCompatible_ && IsAscii(bytes)) return std::string(bytes);
    return Convert(toUtf8_, bytes);
}

std::string CodePage::ToUtf8Lossy(std::string_view bytes) const {
    if (auto whole = ToUtf8(bytes)) return std::move(*whole);
    std::string result;
    // Each byte goes alone, so one without meaning costs only itself: three bytes with such a one
    // in the middle give two characters with U+FFFD between them.
    for (char byte : bytes) {
        auto one = Convert(toUtf8_, std::string_view(&byte, 1));
        result += one ? *one : "\xEF\xBF\xBD";
    }
    return result;
}

std::optional<std::string> CodePage::FromUtf8(std::string_view text) const {
    if (asciiCompatible_ && IsAscii(text)) return std::string(text);
    return Convert(fromUtf8_, text);
}

}  // namespace zendrel
