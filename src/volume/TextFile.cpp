/*
 * Judges whether bytes or a volume's entry are text. IsTextFile reads a sample of the content and
 * hands it to ReadsAsText, which tries the cheap signs first: a byte order mark, then control
 * characters, then the encoding. An entry without content has no bytes to judge, so its name
 * decides. Because the sample may end inside a character, a cut flag travels down to IsUtf8.
 */
#include "volume/TextFile.h"

#include <string>

#include "platform/Collation.h"

namespace zendrel {

namespace {

// The length of the UTF-8 sequence a lead byte opens, 0 for no lead byte.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could open only overlong forms, and 80 to BF continue a character but never begin
    // one.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
bool ValidSecondByte(unsigned char lead, unsigned char second) {
    // E0 80 to E0 9F would be overlong, and ED A0 begins the surrogates: ED A0 80 would be U+D800.
    if (lead == 0xE0) return second >= 0xA0 && second <= 0xBF;
    if (lead == 0xED) return second >= 0x80 && second <= 0x9F;
    if (lead == 0xF0) return second >= 0x90 && second <= 0xBF;
    if (lead == 0xF4) return second >= 0x80 && second <= 0x8F;
    return second >= 0x80 && second <= 0xBF;
}

}  // namespace

bool HasByteOrderMark(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool IsUtf8(std::string_view bytes, bool cut, bool* beyondAscii) {
    if (beyondAscii != nullptr) *beyondAscii = false;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = SequenceLength(lead);
        if (length == 0) return false;
        for (std::size_t i = 1; i < length; ++i) {
            // The bytes that are present have passed their checks by now: E2 82 at the end is
            // accepted with cut and refused without it.
            if (at + i == bytes.size()) return cut;
            const auto next = static_cast<unsigned char>(bytes[at + i]);
            if (i == 1 ? !ValidSecondByte(lead, next) : (next & 0xC0) != 0x80) return false;
        }
        // Set only after a whole sequence, so a character cut by the end does not count. It stays
        // set if a later byte makes the result false.
        if (length > 1 && beyondAscii != nullptr) *beyondAscii = true;
        at += length;
    }
    return true;
}

bool HasFewControls(std::string_view bytes) {
    std::size_t control = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) return false;
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1B) ++control;
    }
    // At most one byte in a hundred: a sample of 4096 bytes may hold 40 such characters but not
    // 41, and one shorter than 100 bytes may hold none. Empty input passes.
    return control * 100 <= bytes.size();
}

bool ReadsAsText(std::string_view sample, bool cut, const CodePage& codes) {
    // Must come before the control check, because UTF-16 text is full of NUL bytes, which that
    // check refuses.
    if (HasByteOrderMark(sample)) return true;
    if (!HasFewControls(sample)) return false;
    return IsUtf8(sample, cut) || codes.ToUtf8(sample).has_value();
}

bool HasTextExtension(std::string_view name) {
    static constexpr std::string_view kEndings[] = {".lua", ".txt", ".ini", ".xml",  ".cfg", ".json",  ".csv",
                                                    ".log", ".htm", ".html", ".fx", ".hlsl", ".shader"};
    const std::string folded = FoldCase(name);
    for (const std::string_view ending : kEndings) {
        if (folded.ends_with(ending)) return true;
    }
    return false;
}

bool IsTextFile(VolumeData& data, const TR3PakEntry& entry, const CodePage& codes) {
    if (entry.Size == 0) return HasTextExtension(entry.Name);
    std::string sample;
    data.ReadContent(entry, [&sample](const unsigned char* piece, std::size_t length) {
        sample.append(reinterpret_cast<const char*>(piece), length);
    }, kTextSample);
    // A file of 5000 bytes with a sample of 4096 counts as cut; one that fits the sample must end
    // on a whole character to be UTF-8.
    return ReadsAsText(sample, entry.Size > sample.size(), codes);
}

}  // namespace zendrel
