/*
 * Collects the messages of a check and turns them into one JSON object per volume. The texts built
 * here for failed reads and the parser that gets the entry's name back out of a message share the
 * same suffix constants, so the two must change together. Add parses the name as a message
 * arrives, and ToJson counts and writes what was kept.
 */
#include "cli/CheckReport.h"

#include "platform/IoError.h"

namespace zendrel::cli {

namespace {

constexpr std::string_view kEntrySuffixStart = " - \"";
constexpr std::string_view kEntrySuffixEnd = "\")";
constexpr std::string_view kEntrySuffixEndBare = "\"";

const char* KindName(TR3PakMessageKind kind) {
    switch (kind) {
        case TR3PakMessageKind::mkError: return "error";
        case TR3PakMessageKind::mkWarning: return "warning";
        default: return "hint";
    }
}

}  // namespace

std::string DamagedDataMessage(const std::string& reason, const std::string& entryName) {
    return "Damaged data (" + reason + std::string(kEntrySuffixStart) + entryName + std::string(kEntrySuffixEnd);
}

std::string FailedReadMessage(const std::exception& error, const std::string& entryName) {
    // Only the DataError form can be parsed back; the other puts the name after (" without the
    // dash, so EntryNameOfMessage does not take it for an entry's suffix.
    if (dynamic_cast<const DataError*>(&error) != nullptr) return DamagedDataMessage(error.what(), entryName);
    return std::string(error.what()) + " (\"" + entryName + "\")";
}

// The fixed part of every message comes first and never holds the suffix's
// start, so its first occurrence begins the name even when the name holds it.
std::optional<std::string> EntryNameOfMessage(std::string_view text) {
    const std::size_t start = text.find(kEntrySuffixStart);
    const std::size_t endLength = text.ends_with(kEntrySuffixEnd)       ? kEntrySuffixEnd.size()
                                  : text.ends_with(kEntrySuffixEndBare) ? kEntrySuffixEndBare.size()
                                                                        : 0;
    if (start == std::string_view::npos || endLength == 0) return std::nullopt;
    // For Damaged data (bad - "a.txt") the suffix starts at 17 and the name at 21; of 28
    // characters 2 close it, which leaves 5 for a.txt.
    const std::size_t nameStart = start + kEntrySuffixStart.size();
    // The opening quote may also be the last character, as in x - " where the name would start at
    // 5 but end at 4. Without this test the length would wrap around. An empty name between two
    // quotes passes.
    if (nameStart > text.size() - endLength) return std::nullopt;
    return std::string(text.substr(nameStart, text.size() - endLength - nameStart));
}

void CheckReport::Add(TR3PakMessageKind kind, const std::string& text) {
    messages_.push_back({kind, text, EntryNameOfMessage(text)});
}

nlohmann::ordered_json CheckReport::ToJson(const std::string& volumePath, bool dataChecked, int exitStatus) const {
    nlohmann::ordered_json messages = nlohmann::ordered_json::array();
    int errors = 0;
    int warnings = 0;
    for (const Message& message : messages_) {
        nlohmann::ordered_json object = {{"kind", KindName(message.Kind)}, {"text", message.Text}};
        // A message about the whole volume has no entry key at all, rather than an empty one.
        if (message.Entry) object["entry"] = *message.Entry;
        messages.push_back(std::move(object));
        // Hints are listed but counted in neither sum.
        errors += message.Kind == TR3PakMessageKind::mkError ? 1 : 0;
        warnings += message.Kind == TR3PakMessageKind::mkWarning ? 1 : 0;
    }
    return {
        {"volume", volumePath},
        {"messages", std::move(messages)},
        {"summary", {{"errors", errors}, {"warnings", warnings}, {"data_checked", dataChecked}}},
        {"exit_status", exitStatus},
    };
}

}  // namespace zendrel::cli
