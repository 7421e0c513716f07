#include "cli/EntryJson.h"

#include "cli/CliContext.h"

#include <fmt/format.h>

#include "platform/FileTime.h"

namespace zendrel::cli {

void PutTime(nlohmann::ordered_json& object, const std::string& key, FILETIME time) {
    object[key] = time;
    const std::optional<std::string> iso = FileTimeToIso8601(time);
    // Both arms are spelled out as JSON values because a conditional needs one type for the two.
    object[key + "_iso"] = iso ? nlohmann::ordered_json(*iso) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json EntryToJson(const TR3PakEntry& entry, const CodePage& codes) {
    nlohmann::ordered_json object = {
        {"name", codes.ToUtf8Lossy(entry.Name)}, {"directory", entry.IsDirectory()},
        {"attributes", entry.Attributes},        {"offset", entry.Offset},
        {"stored_size", entry.StoredSize},       {"size", entry.Size},
    };
    PutTime(object, "creation_time", entry.CreationTime);
    PutTime(object, "last_access_time", entry.LastAccessTime);
    PutTime(object, "last_write_time", entry.LastWriteTime);
    object["unknown0"] = entry.Unknown0;
    object["comment"] = codes.ToUtf8Lossy(entry.Comment);
    object["compressed"] = entry.IsCompressed();
    object["deleted"] = entry.IsDeleted();
    return object;
}

void PrintJson(const nlohmann::ordered_json& value) {
    // With the default error handler dump would throw on text that is not valid UTF-8; the false
    // leaves non-ASCII letters unescaped.
    PrintOut(value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n");
}

void JsonArrayPrinter::Add(const nlohmann::ordered_json& element) {
    out_ += any_ ? ",\n  " : "[\n  ";
    any_ = true;
    // One level deeper than the element's own dump.
    for (const char c : element.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)) {
        out_ += c;
        if (c == '\n') out_ += "  ";
    }
    if (out_.size() >= (1 << 16)) {
        PrintOut(out_);
        out_.clear();
    }
}

void JsonArrayPrinter::Finish() {
    out_ += any_ ? "\n]\n" : "[]\n";
    PrintOut(out_);
    out_.clear();
}

}  // namespace zendrel::cli
