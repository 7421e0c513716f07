/*
 * Lays out patch conflicts as text: a line with the file's name and notes, then one line for each
 * volume that touches it, the last of which wins. The constructor prepares the padded path that
 * starts each volume's line, and Append adds size, time and the winner's mark. Columns are kept by
 * hand-counted widths, so the branches for deleted and present files must stay equally wide.
 */
#include "cli/ConflictListing.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

#include "platform/ControlEscape.h"
#include "platform/FileTime.h"

namespace zendrel::cli {

namespace {

constexpr std::size_t kSizeWidth = 12;
constexpr std::size_t kTimeWidth = 23;

void AppendNotes(const PatchConflict& conflict, const CodePage& codes, std::string& out) {
    if (!conflict.MergeByHand && !conflict.CaseDiffers()) return;
    out += "  (";
    if (conflict.MergeByHand) out += "text: merge by hand";
    if (conflict.CaseDiffers()) {
        if (conflict.MergeByHand) out += "; ";
        out += "case differs: ";
        // The first spelling is told by its address, not its text, so separators stay right even
        // if two spellings were equal.
        for (const std::string& path : conflict.Spellings) {
            if (&path != &conflict.Spellings.front()) out += ", ";
            AppendEscapedControls(out, codes.ToUtf8Lossy(path));
        }
    }
    out += ')';
}

// Right-aligned in the twelve columns of list --long's sizes.
void AppendSize(std::uint64_t size, std::string& out) {
    // The largest 64-bit size has 20 digits, so the conversion always fits. 1234 gets 8 spaces
    // before it; a size of more than 12 digits is written whole and pushes its line to the right.
    char digits[24];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), size).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    if (length < kSizeWidth) out.append(kSizeWidth - length, ' ');
    out.append(digits, length);
}

}  // namespace

ConflictListing::ConflictListing(const VolumeChain& chain) {
    std::size_t width = 0;
    // The width comes from the patches alone, starting at volume 1. The base still gets a lead
    // below, because leads_ is indexed by volume number.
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
            const bool wins = &touch == &conflict.Touches.back();
            out += leads_[touch.Volume];
            if (entry.IsDeleted()) {
                // Five spaces and seven letters fill the 12 columns of a size; a winner then needs
                // 2 + 23 spaces to stand in for the gap and the time.
                out += "     deletes";
                if (wins) out.append(2 + kTimeWidth, ' ');
            } else {
                AppendSize(entry.Size, out);
                out += "  ";
                const std::size_t timeStart = out.size();
                AppendFileTime(out, entry.LastWriteTime);
                // A time of 19 characters gets 4 spaces. The min keeps a longer one from wrapping
                // the subtraction around.
                if (wins) out.append(kTimeWidth - std::min(kTimeWidth, out.size() - timeStart), ' ');
            }
            out += wins ? "  wins\n" : "\n";
        }
    }
}

}  // namespace zendrel::cli
