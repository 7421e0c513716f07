// Entries and times as every JSON output of r3pak gives them.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/CodePage.h"
#include "volume/R3PakCls.h"

namespace zendrel::cli {

// Key holds the raw FILETIME count, Key + "_iso" the same time in ISO 8601
// UTC (null where there is none), for JSON readers that lose digits past 2^53.
void PutTime(nlohmann::ordered_json& object, const std::string& key, FILETIME time);

nlohmann::ordered_json EntryToJson(const TR3PakEntry& entry, const CodePage& codes);

// Indented by two, one line feed after; bytes that are no UTF-8 become U+FFFD.
void PrintJson(const nlohmann::ordered_json& value);

// An array printed as PrintJson prints it, one element at a time, so that
// a listing of millions of entries never holds them all as JSON.
class JsonArrayPrinter {
public:
    void Add(const nlohmann::ordered_json& element);
    // Ends the array; "[]" when nothing was added.
    void Finish();

private:
    std::string out_;
    bool any_ = false;
};

}  // namespace zendrel::cli
