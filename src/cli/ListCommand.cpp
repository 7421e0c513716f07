/*
 * Lists the entries of one volume or of a merged chain as names, as a long table or as JSON. Run
 * opens the chain and hands its root to Print, where one shared walk drops hidden deletions and
 * entries the patterns do not select, then passes the rest to the chosen output. The patterns are
 * carried through the whole run, so that those without a match can be reported after the listing.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/ChainOperands.h"
#include "cli/Command.h"
#include "cli/EntryJson.h"
#include "cli/KeptUntilExit.h"
#include "cli/LongListing.h"
#include "cli/PatternOptions.h"
#include "platform/ControlEscape.h"
#include "volume/EntryWalk.h"
#include "volume/VolumeChain.h"

namespace zendrel::cli {

namespace {

class ListCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        volumes_.Register(subcommand, "A volume; several, or a chain (a.pak+a.p00): a base and its patches, merged",
                          true);
        auto* longFlag = subcommand.add_flag("--long,-l", long_, "Attributes, size, stored size, time and name");
        // CLI11 applies an exclusion both ways, so the two flags are refused together in either
        // order.
        subcommand.add_flag("--json", json_, "One JSON array of every entry's fields (not with --long)")
            ->excludes(longFlag);
        subcommand.add_flag("--deleted", deleted_, "With several volumes: also the files they delete, marked");
        patterns_.Register(subcommand, "Only entries matching this pattern");
        // The letters go before the footer the subcommand already has, so that footer must be set
        // before Register is called.
        subcommand.footer(LongListing::AttributeLettersHelp() + "\n" + subcommand.get_footer());
    }

    // A partial tree, what the reader kept after a fault below the root, is
    // listed; a chain misnamed or with a volume that did not open lists
    // nothing.
    int Run(CliContext& context) override {
        EntryPatterns patterns = patterns_.Make();
        std::unique_ptr<VolumeChain> chain = OpenChain(volumes_.Volumes(), context);
        // Null for a single volume; Print takes that as the sign to show neither volume names nor
        // deletion marks.
        const VolumeChain* several = chain && chain->Count() > 1 ? chain.get() : nullptr;
        if (chain) NoteNames(chain->Root(), context.Codes(), patterns);
        // Called without a chain as well, so that --json still finishes its array for a program
        // reading it.
        Print(chain ? &chain->Root() : nullptr, context.Codes(), patterns, several);
        if (chain) ReportUnmatched(patterns, context);
        // Given away last, since the listing and the report on patterns both need the chain; this
        // spares freeing the tree.
        KeepUntilExit(std::move(chain));
        return context.FinishOutput();
    }

private:
    // Of a chain, files it deletes show only with --deleted, marked, and each
    // entry names the volume that gives it. No root lists nothing.
    void Print(const TR3PakEntry* root, const CodePage& codes, EntryPatterns& patterns,
               const VolumeChain* chain) const {
        // False without a chain: a patch listed alone shows its marks as ordinary entries, with or
        // without --deleted.
        const auto deleted = [chain](const TR3PakEntry& entry) {
            return chain != nullptr && entry.IsDeleted() && !entry.IsDirectory();
        };
        // Uses the chain unchecked; its callers below test for null first.
        const auto volumeOf = [chain](const TR3PakEntry& entry) { return chain->PathOf(chain->VolumeOf(entry)); };
        // The filter for all three outputs, so that they select the same entries in the same
        // order. A hidden deletion is dropped before the patterns are asked about it.
        const auto eachSelected = [&](auto&& visit) {
            if (root == nullptr) return;
            WalkPreOrder(*root, [&](const TR3PakEntry& entry) {
                if (deleted(entry) && !deleted_) return;
                std::string name = codes.ToUtf8Lossy(entry.Name);
                if (patterns.Selects(name)) visit(entry, name);
            });
        };
        if (json_) {
            // Entries are handed over one by one instead of being built into one large JSON value
            // first.
            JsonArrayPrinter entries;
            eachSelected([&](const TR3PakEntry& entry, const std::string&) {
                nlohmann::ordered_json item = EntryToJson(entry, codes);
                if (chain != nullptr) item["volume"] = volumeOf(entry);
                entries.Add(item);
            });
            entries.Finish();
            return;
        }
        if (root == nullptr) return;
        std::size_t volumeWidth = 0;
        // Without a chain the loop does not run and the width stays 0, which means no volume
        // column. Paths are measured escaped, as they are printed.
        for (std::size_t volume = 0; chain != nullptr && volume < chain->Count(); ++volume) {
            volumeWidth = std::max(volumeWidth, EscapeControls(chain->PathOf(volume)).size());
        }
        std::string out;
        LongListing listing(volumeWidth);
        if (long_) out += listing.Header();
        eachSelected([&](const TR3PakEntry& entry, const std::string& name) {
            if (long_) {
                std::string shown = EscapeControls(name);
                // Added after the escaping, to the displayed name alone; the patterns have already
                // been matched against the name without it.
                if (deleted(entry)) shown += " (deleted)";
                out += listing.Line(entry, shown, chain != nullptr ? EscapeControls(volumeOf(entry)) : std::string());
            } else {
                AppendEscapedControls(out, name);
                if (deleted(entry)) out += " (deleted)";
                out += '\n';
            }
            // Written in pieces of about 64 KiB, so that a large volume needs neither a write for
            // each line nor its whole listing in memory.
            if (out.size() >= (1 << 16)) Flush(out);
        });
        // Has to follow the walk, since Line adds each entry to the totals.
        if (long_) out += listing.Totals();
        Flush(out);
    }

    // Empties the buffer after printing, so that the caller can go on filling it and nothing is
    // printed twice.
    static void Flush(std::string& out) {
        PrintOut(out);
        out.clear();
    }

    ChainOperands volumes_;
    bool long_ = false;
    bool json_ = false;
    bool deleted_ = false;
    PatternOptions patterns_;
};

}  // namespace

std::unique_ptr<Command> MakeListCommand() { return std::make_unique<ListCommand>(); }

}  // namespace zendrel::cli
