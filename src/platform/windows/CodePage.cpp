/*
 * Converts text between a named code page and UTF-8, with UTF-16 as the step between. The
 * constructor turns the name into a Windows code page number, and both directions then run Decoded
 * followed by Encoded with that number on one side and UTF-8 on the other. Both steps are strict:
 * input that has no exact counterpart gives nullopt, not a substitute character. ASCII text skips
 * the conversion where the constructor found that the code page maps ASCII to itself.
 */
#include "platform/CodePage.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace zendrel {

namespace {

// Name must be in lower case, since NumberOfName compares it with a lowered name.
struct KnownName {
    const char* Name;
    unsigned Number;
};

// The names iconv gives these code pages, and their numbers on Windows.
constexpr KnownName kNames[] = {
    {"utf-8", 65001},      {"utf8", 65001},        {"cp437", 437},        {"ibm437", 437},
    {"437", 437},          {"cp850", 850},         {"ibm850", 850},       {"850", 850},
    {"cp852", 852},        {"ibm852", 852},        {"cp866", 866},        {"ibm866", 866},
    {"866", 866},          {"koi8-r", 20866},      {"koi8-u", 21866},     {"latin1", 28591},
    {"latin2", 28592},     {"shift_jis", 932},     {"shift-jis", 932},    {"sjis", 932},
    {"cp932", 932},        {"windows-31j", 932},   {"gbk", 936},          {"cp936", 936},
    {"gb2312", 936},       {"gb18030", 54936},     {"big5", 950},         {"cp950", 950},
    {"euc-kr", 949},       {"cp949", 949},         {"uhc", 949},          {"euc-jp", 20932},
    {"windows-874", 874},  {"cp874", 874},
};

// ISO-8859-N as Windows numbers them; parts 11, 12 and 14 have no number there.
unsigned IsoNumber(int part) {
    // Part 5 gives 28595, for example; 0 stands for a part without a number, which the constructor
    // refuses.
    if (part >= 1 && part <= 9) return static_cast<unsigned>(28590 + part);
    if (part == 13) return 28603;
    if (part == 15) return 28605;
    return 0;
}

std::string Lowered(std::string text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char of 0x80 or more can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "windows-1251", "cp1251", "iso-8859-5", "ISO8859-5", "iso_8859-5".
unsigned NumberOfName(const std::string& name) {
    const std::string lowered = Lowered(name);
    // The table comes before the prefixes, so "cp437" and "windows-874", which the four-digit rule
    // below would pass over, are found here.
    for (const KnownName& known : kNames) {
        if (lowered == known.Name) return known.Number;
    }
    for (const char* prefix : {"windows-", "cp"}) {
        const std::string_view head(prefix);
        if (!lowered.starts_with(head)) continue;
        const std::string digits = lowered.substr(head.size());
        // The length is checked first, as only strings of equal length compare like numbers:
        // "12510" would sort between "1250" and "1258". "cp1251" leaves "1251" and gives 1251.
        if (digits.size() == 4 && digits >= "1250" && digits <= "1258" &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return static_cast<unsigned>(std::stoul(digits));
        }
    }
    for (const char* prefix : {"iso-8859-", "iso8859-", "iso_8859-"}) {
        const std::string_view head(prefix);
        if (!lowered.starts_with(head)) continue;
        const std::string digits = lowered.substr(head.size());
        // One or two digits only, so that stoi can neither throw nor overflow. "iso-8859-15"
        // leaves "15" and gives 28605; "iso-8859-" leaves nothing and gives 0.
        if (digits.empty() || digits.size() > 2 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                return c >= '0' && c <= '9';
            })) {
            return 0;
        }
        return IsoNumber(std::stoi(digits));
    }
    return 0;
}

// Windows gives the bytes that its ANSI code pages leave undefined the C1
// control of the same number; iconv, like the code page's own table, knows
// no character there. They are refused both ways, so that names come out as
// they do on Linux.
bool LeavesC1Undefined(unsigned number) { return number == 874 || (number >= 1250 && number <= 1258); }

bool HasC1(std::wstring_view text) {
    return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x80 && c <= 0x9F; });
}

// The flags that some code pages refuse (UTF-8, GB18030) are left out there.
bool TakesFlags(unsigned number) { return number != 65001 && number != 54936; }

std::optional<std::wstring> Decoded(unsigned number, std::string_view bytes) {
    // Empty input is answered here because the system call fails on a length of 0, which would
    // look like undecodable text.
    if (bytes.empty()) return std::wstring();
    const int size = static_cast<int>(bytes.size());
    // The first call only measures and the second fills the buffer. With MB_ERR_INVALID_CHARS
    // invalid bytes make the call fail; without it they would be dropped or replaced unnoticed.
    const int length = ::MultiByteToWideChar(number, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(number, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), length);
    // In windows-1251, for example, byte 0x98 is undefined and arrives as U+0098, so the text is
    // refused.
    if (LeavesC1Undefined(number) && HasC1(wide)) return std::nullopt;
    return wide;
}

std::optional<std::string> Encoded(unsigned number, std::wstring_view wide) {
    if (wide.empty()) return std::string();
    if (LeavesC1Undefined(number) && HasC1(wide)) return std::nullopt;
    const int size = static_cast<int>(wide.size());
    // WC_NO_BEST_FIT_CHARS stops Windows from picking a lookalike for a missing character. UTF-8
    // and GB18030 take WC_ERR_INVALID_CHARS instead, which makes an unpaired surrogate an error.
    const DWORD flags = TakesFlags(number) ? WC_NO_BEST_FIT_CHARS : WC_ERR_INVALID_CHARS;
    BOOL usedDefault = FALSE;
    // The call fails for UTF-8 if this pointer is not null, so it is passed only along with the
    // other flags.
    BOOL* defaulted = TakesFlags(number) ? &usedDefault : nullptr;
    const int length = ::WideCharToMultiByte(number, flags, wide.data(), size, nullptr, 0, nullptr, defaulted);
    // A default character used means that something in the text is not in the code page, even
    // though the call itself succeeded.
    if (length <= 0 || usedDefault) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(number, flags, wide.data(), size, bytes.data(), length, nullptr, defaulted);
    if (usedDefault) return std::nullopt;
    return bytes;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// The system's ANSI code page, named as iconv names it: "windows-1251", but
// "cp932" and "UTF-8" where the system's is of those.
const char* DefaultCodePage() {
    // Built once and kept for the life of the program, so the pointer returned stays valid.
    static const std::string name = [] {
        const unsigned number = ::GetACP();
        if (number == CP_UTF8) return std::string("UTF-8");
        if (LeavesC1Undefined(number)) return "windows-" + std::to_string(number);
        return "cp" + std::to_string(number);
    }();
    return name.c_str();
}

CodePage::CodePage(std::string name) : name_(std::move(name)) {
    const unsigned number = NumberOfName(name_);
    // A number can be known here and still be refused, when the system has no such code page
    // installed.
    if (number == 0 || !::IsValidCodePage(number)) throw std::invalid_argument("unknown code page: " + name_);
    toUtf8_ = number;
    fromUtf8_ = number;
    std::string ascii;
    // Characters 1 to 127 are decoded in one go. Only if all come back unchanged may ToUtf8 and
    // FromUtf8 return ASCII text as it is.
    for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
    const std::optional<std::wstring> decoded = Decoded(number, ascii);
    asciiCompatible_ = decoded && *decoded == std::wstring(ascii.begin(), ascii.end());
}

CodePage::~CodePage() = default;

std::optional<std::string> CodePage::ToUtf8(std::string_view bytes) const {
    if (asciiCompatible_ && IsAscii(bytes)) return std::string(bytes);
    const std::optional<std::wstring> wide = Decoded(static_cast<unsigned>(toUtf8_), bytes);
    if (!wide) return std::nullopt;
    return Encoded(CP_UTF8, *wide);
}

std::string CodePage::ToUtf8Lossy(std::string_view bytes) const {
    // One bad byte fails the whole text; only then is each byte decoded alone, and one that fails
    // becomes U+FFFD, written here as its three UTF-8 bytes. In windows-1251 the bytes "A", 0x98,
    // "B" give "A", U+FFFD, "B".
    if (auto whole = ToUtf8(bytes)) return std::move(*whole);
    std::string result;
    for (char byte : bytes) {
        auto one = ToUtf8(std::string_view(&byte, 1));
        result += one ? *one : "\xEF\xBF\xBD";
    }
    return result;
}

std::optional<std::string> CodePage::FromUtf8(std::string_view text) const {
    if (asciiCompatible_ && IsAscii(text)) return std::string(text);
    // Invalid UTF-8 fails here; a character that the code page lacks fails in Encoded.
    const std::optional<std::wstring> wide = Decoded(CP_UTF8, text);
    if (!wide) return std::nullopt;
    return Encoded(static_cast<unsigned>(fromUtf8_), *wide);
}

}  // namespace zendrel
