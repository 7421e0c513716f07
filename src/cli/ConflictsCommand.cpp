/*
 * Lists the paths that the patches of a chain touch, as text blocks or as one JSON array, and
 * gives an exit status like that of diff. Run opens the chain, finds the conflicts, drops those
 * that no pattern takes, marks the text files and prints. The filter comes before
 * MarkTextConflicts, so content is examined only for paths that will be listed. Each touch points
 * to an entry of the chain, so the chain must stay alive until the printing is done.
 */
#include <algorithm>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/ChainOperands.h"
#include "cli/ConflictListing.h"
#include "cli/CliSink.h"
#include "cli/Command.h"
#include "cli/EntryJson.h"
#include "cli/KeptUntilExit.h"
#include "cli/PatternOptions.h"
#include "platform/WorkerPool.h"
#include "volume/EntryWalk.h"
#include "volume/PatchConflicts.h"

namespace zendrel::cli {

namespace {

class ConflictsCommand : public Command {
public:
    // The parser keeps references to the members, so this object has to outlive the parse; Run
    // then reads what was stored.
    void Register(CLI::App& subcommand) override {
        volumes_.Register(subcommand, "The base, then its patches in the order they apply", true);
        subcommand.add_flag("--all", all_, "Also the paths a single patch takes over from the base");
        subcommand.add_flag("--json", json_, "One JSON array of the paths with each patch's entry and the winner");
        patterns_.Register(subcommand, "Only paths matching this pattern");
        // footer() replaces the text set before, so the old footer is read back and appended.
        subcommand.footer(
            "One block a path, in byte order of the names: the path, then a line for each\n"
            "patch that gives or deletes it, in the order they apply, with the size and\n"
            "last write time (UTC) it gives, or \"deletes\"; \"wins\" marks the last, the\n"
            "version the game reads:\n"
            "  scripts/guard.lua  (text: merge by hand)\n"
            "    g.p00          2120  2024-05-01 10:00:00,000\n"
            "    g.p02          2164  2024-06-02 11:00:00,000  wins\n"
            "Only paths that two or more patches touch; --all adds those that a single\n"
            "patch takes over from the base. Patches named without their base are\n"
            "compared among themselves. Names are compared as the game compares them,\n"
            "\\ as / and letter case ignored: Scripts/a.lua of one patch and scripts/a.lua\n"
            "of another are one file, noted \"(case differs: Scripts/a.lua, scripts/a.lua)\".\n"
            "A file two or more patches change (not delete) is noted \"(text: merge by\n"
            "hand)\" when it is text, as the first 4 KiB of the last one's content tell:\n"
            "a byte order mark, or no NUL byte, hardly any other control character, and\n"
            "valid UTF-8 or text of --codepage. An empty file is text by its ending:\n"
            ".lua .txt .ini .xml .cfg .json .csv .log .htm .html .fx .hlsl .shader.\n\n"
            "Exit status of conflicts, as diff(1): 0 no path listed, 1 paths listed, 2 an\n"
            "error, 3 a usage error; warnings (such as a pattern that matches nothing)\n"
            "are printed but leave the status as it is.\n\n" +
            subcommand.get_footer());
    }

    // A partial tree, what the reader kept after a fault, is searched, and
    // the exit status says there was an error.
    int Run(CliContext& context) override {
        EntryPatterns patterns = patterns_.Make();
        std::unique_ptr<VolumeChain> chain = OpenChain(volumes_.Volumes(), context);
        if (!chain) return kExitError;
        std::vector<PatchConflict> conflicts = FindPatchConflicts(*chain, all_);
        // Without a pattern every conflict stays, and the walk over the whole tree that Select
        // needs is saved.
        if (!patterns_.Includes.empty() || !patterns_.Excludes.empty()) Select(conflicts, *chain, patterns, context);
        CliSink sink(context, stderr);
        MarkTextConflicts(conflicts, *chain, context.Codes(), context.Threads(), sink);
        if (json_) {
            PrintJsonConflicts(conflicts, *chain, context.Codes());
        } else {
            PrintLines(conflicts, *chain, context);
        }
        // The last use of the chain is above. From here the touches must not be followed any more;
        // the return below asks only whether the list is empty.
        KeepUntilExit(std::move(chain));
        // Failed output outranks the result: with three paths listed and a write error the status
        // is the error, not "paths listed".
        if (context.FinishOutput() == kExitError) return kExitError;
        return conflicts.empty() ? kExitClean : kExitWarnings;
    }

private:
    // A conflict is taken when a pattern takes one of its spellings; each
    // entry of the chain counts for the patterns' use, so that only one that
    // names no entry at all is reported.
    static void Select(std::vector<PatchConflict>& conflicts, const VolumeChain& chain, EntryPatterns& patterns,
                       CliContext& context) {
        const CodePage& codes = context.Codes();
        NoteNames(chain.Root(), codes, patterns);
        // Called only for the note the patterns take of a match; the answer is dropped. A pattern
        // that takes just a file of the base selects no conflict, yet is not reported as matching
        // nothing.
        WalkPreOrder(chain.Root(), [&](const TR3PakEntry& entry) { patterns.Selects(codes.ToUtf8Lossy(entry.Name)); });
        // none_of stops at the first spelling taken, so a pattern that takes only a later one is
        // not asked here. That loses nothing, as the walk above has asked about each entry.
        std::erase_if(conflicts, [&](const PatchConflict& conflict) {
            return std::none_of(conflict.Spellings.begin(), conflict.Spellings.end(),
                                [&](const std::string& path) { return patterns.Selects(codes.ToUtf8Lossy(path)); });
        });
        // Has to follow both passes, since it tells which patterns were never used.
        ReportUnmatched(patterns, context);
    }

    // Shares of the conflicts are put into text on the workers, each with a
    // code page of its own, and written in order as they are done. A share
    // of some thousand lines stays below the size that the C library gives
    // memory of its own mapping, which would cost page faults anew each time.
    static void PrintLines(const std::vector<PatchConflict>& conflicts, const VolumeChain& chain,
                           CliContext& context) {
        constexpr std::size_t kShareLines = 1024;
        const ConflictListing listing(chain);
        const std::span<const PatchConflict> all(conflicts);
        std::vector<std::span<const PatchConflict>> shares;
        // Cuts the list into runs of about kShareLines lines, never inside a conflict. A conflict
        // with three touches counts 4 lines, so 256 of them reach 1024 and close a share; of 300
        // such conflicts the last 44 form a second share, closed by the end of the list. An empty
        // list gives no share and prints nothing.
        for (std::size_t begin = 0, end = 0, lines = 0; end < conflicts.size();) {
            lines += 1 + conflicts[end].Touches.size();
            ++end;
            if (lines >= kShareLines || end == conflicts.size()) {
                shares.push_back(all.subspan(begin, end - begin));
                begin = end;
                lines = 0;
            }
        }
        // Sized once and never resized, so each task can write to its own string without a lock.
        std::vector<std::string> texts(shares.size());
        std::vector<std::future<void>> done;
        // A single share gains nothing from threads, so the count is then 0. The pool is declared
        // after the listing, the shares and the texts, which its tasks use by reference, and so is
        // destroyed before them, also when an exception leaves the loop below.
        WorkerPool pool(shares.size() > 1 ? context.Threads() : 0);
        for (std::size_t share = 0; share < shares.size(); ++share) {
            // The index is captured by value because the loop goes on changing it while tasks
            // wait.
            done.push_back(pool.Submit([&, share] {
                const CodePage codes(context.Codes().Name());
                listing.Append(shares[share], codes, texts[share]);
            }));
        }
        for (std::size_t share = 0; share < shares.size(); ++share) {
            // Waits until this share's text is complete, and throws here what its task threw.
            done[share].get();
            PrintOut(texts[share]);
            // Swapping with a temporary gives the memory back at once; clear() would keep the
            // capacity, and the texts already printed would pile up.
            std::string().swap(texts[share]);
        }
    }

    // Touches stand in the order the patches apply, so the last one is the winner; the list must
    // not be empty. The winner may be a patch that deletes the path: its item then has "deleted"
    // true.
    static void PrintJsonConflicts(const std::vector<PatchConflict>& conflicts, const VolumeChain& chain,
                                   const CodePage& codes) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const PatchConflict& conflict : conflicts) {
            nlohmann::ordered_json volumes = nlohmann::ordered_json::array();
            for (const VolumeChain::ChainEntry& touch : conflict.Touches) {
                const TR3PakEntry& entry = *touch.Entry;
                // A list of pairs that each begin with a string becomes a JSON object, and
                // ordered_json keeps the keys in the order written here.
                nlohmann::ordered_json item = {{"volume", chain.PathOf(touch.Volume)},
                                               {"name", codes.ToUtf8Lossy(entry.Name)},
                                               {"deleted", entry.IsDeleted()}};
                if (entry.IsDeleted()) {
                    // The keys stay, with null, so that a reader of the JSON finds the same fields
                    // for a deletion as for a file.
                    item["size"] = nullptr;
                    item["last_write_time"] = nullptr;
                    item["last_write_time_iso"] = nullptr;
                } else {
                    item["size"] = entry.Size;
                    PutTime(item, "last_write_time", entry.LastWriteTime);
                }
                volumes.push_back(std::move(item));
            }
            nlohmann::ordered_json spellings = nlohmann::ordered_json::array();
            for (const std::string& path : conflict.Spellings) spellings.push_back(codes.ToUtf8Lossy(path));
            items.push_back({{"name", codes.ToUtf8Lossy(conflict.Name)},
                             {"volumes", std::move(volumes)},
                             {"winner", chain.PathOf(conflict.Touches.back().Volume)},
                             {"merge_by_hand", conflict.MergeByHand},
                             {"case_differs", conflict.CaseDiffers()},
                             {"spellings", std::move(spellings)}});
        }
        PrintJson(items);
    }

    ChainOperands volumes_;
    bool all_ = false;
    bool json_ = false;
    PatternOptions patterns_;
};

}  // namespace

std::unique_ptr<Command> MakeConflictsCommand() { return std::make_unique<ConflictsCommand>(); }

}  // namespace zendrel::cli
