#include "cli/ConflictListing.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "platform/ControlEscape.h"
#include "platform/FileTime.h"

namespace zendrel::cli {

namespace {

constexpr std::size_t kTimeWidth = 23;

void AppendNotes(const PatchConflict& conflict, const CodePage& codes, std::string& out) {
    if (!conflict.MergeByHand && !conflict.CaseDiffers()) return;
    out += "  (";
    if (conflict.MergeByHand) out += "text: merge by hand";
    if (conflict.CaseDiffers()) {
        if (conflict.MergeByHand) out += "; ";
        out += "case differs: ";
        for (const std::string& path : conflict.Spellings) {
            if (&path != &conflict.Spellings.front()) out += ", ";
            AppendEscapedControls(out, codes.ToUtf8Lossy(path));
        }
    }
    out += ')';
}

}  // namespace

ConflictListing::ConflictListing(const VolumeChain& chain) {
    std::size_t width = 0;
    for (std::size_t volume = 1; volume < chain.Count(); ++volume) {
        width = std::max(width, EscapeControls(chain.PathOf(volume)).size());
    }
    for (std::size_t volume = 0; volume < chain.Count(); ++volume) {
        leads_.push_back(fmt::format("  {:<{}}  ", EscapeControls(chain.PathOf(volume)), width));
    }
}

// "wins" stands in a column of its own after the time; no line ends in a space.
void ConflictListing::Append(std::span<const PatchConflict> conflicts, const CodePage& codes, std::string& out) const {
    for (const PatchConflict& conflict : conflicts) {
        AppendEscapedControls(out, codes.ToUtf8Lossy(conflict.Name));
        AppendNotes(conflict, codes, out);
        out += '\n';
        for (const VolumeChain::ChainEntry& touch : conflict.Touches) {
            const TR3PakEntry& entry = *touch.Entry;
            out += leads_[touch.Volume];
            std::string time;
            if (entry.IsDeleted()) {
                out += "     deletes";
            } else {
                fmt::format_to(std::back_inserter(out), "{:>12}", entry.Size);
                time = FormatFileTime(entry.LastWriteTime);
            }
            if (&touch == &conflict.Touches.back()) {
                time.resize(std::max(time.size(), kTimeWidth), ' ');
                time += "  wins";
            }
            if (!time.empty()) {
                out += "  ";
                out += time;
            }
            out += '\n';
        }
    }
}

}  // namespace zendrel::cli
