// The findings of r3pak check for --json: every message with its kind, its
// text and the entry it names.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "volume/R3PakCls.h"

namespace zendrel::cli {

// The text of a block that cannot be read, in the shape of the reader's
// messages about an entry: "Damaged data (REASON - "NAME")".
std::string DamagedDataMessage(const std::string& reason, const std::string& entryName);

// What a mount says of a read of an entry that failed: a damaged block as
// DamagedDataMessage, anything else as the failure with the entry's name.
std::string FailedReadMessage(const std::exception& error, const std::string& entryName);

// The name a message about one entry ends with: `... (0x00000005 - "a.txt")`
// and `... stored data - "a.txt"` give a.txt; nothing for a message about
// the whole volume.
std::optional<std::string> EntryNameOfMessage(std::string_view text);

class CheckReport {
public:
    // Text in UTF-8.
    void Add(TR3PakMessageKind kind, const std::string& text);
    nlohmann::ordered_json ToJson(const std::string& volumePath, bool dataChecked, int exitStatus) const;

private:
    struct Message {
        TR3PakMessageKind Kind;
        std::string Text;
        std::optional<std::string> Entry;
    };
    std::vector<Message> messages_;
};

}  // namespace zendrel::cli
