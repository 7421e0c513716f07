/*
 * Joins a volume's entry names into one sample and has uchardet guess its encoding. A sample of
 * plain ASCII is answered without the detector; otherwise the detector's answer is translated into
 * the menu's spelling.
 */
#include "ui/codepages/CodePageGuess.h"

#include <uchardet.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "volume/EntryWalk.h"

namespace zendrel::ui {

namespace {

// Enough text for the detector to be sure; more only costs time.
constexpr std::size_t kSampleLimit = 1 << 20;

std::string Upper(std::string text) {
    // The lambda takes unsigned char because toupper is undefined for negative values, which bytes
    // from 0x80 up can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

std::string MenuCodePageName(const std::string& detected) {
    struct Alias {
        const char* Detected;
        const char* Menu;
    };
    // Names on the left must be in upper case, as they are compared with an upper-cased text. A
    // name without a row, such as "KOI8-R", is returned unchanged.
    static const Alias kAliases[] = {
        {"ISO-8859-1", "windows-1252"},
        {"WINDOWS-1252", "windows-1252"},
        {"WINDOWS-1250", "windows-1250"},
        {"WINDOWS-1251", "windows-1251"},
        {"WINDOWS-1253", "windows-1253"},
        {"WINDOWS-1254", "windows-1254"},
        {"WINDOWS-1257", "windows-1257"},
        {"IBM866", "CP866"},
        {"IBM437", "CP437"},
        {"IBM850", "CP850"},
        {"SHIFT_JIS", "Shift_JIS"},
    };
    const std::string upper = Upper(detected);
    for (const Alias& alias : kAliases) {
        if (upper == alias.Detected) return alias.Menu;
    }
    return detected;
}

CodePageGuess GuessNamesCodePage(const TR3PakEntry& root) {
    std::string sample;
    WalkPreOrder(root, [&sample](const TR3PakEntry& entry) {
        // The size is tested before adding, so the sample can pass the limit by part of one name;
        // the walk goes on but adds nothing more.
        if (sample.size() >= kSampleLimit) return;
        sample += entry.Name;
        sample += '\n';
    });
    if (std::all_of(sample.begin(), sample.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return {true, {}};
    }
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
    uchardet_handle_data(detector.get(), sample.data(), sample.size());
    // The detector settles on its answer only once it is told that the data has ended.
    uchardet_data_end(detector.get());
    const std::string detected = uchardet_get_charset(detector.get());
    // The sample holds a byte above 0x7F by now, so an answer of ASCII counts as no answer: Ascii
    // false and an empty name.
    if (detected.empty() || Upper(detected) == "ASCII") return {};
    return {false, MenuCodePageName(detected)};
}

}  // namespace zendrel::ui
