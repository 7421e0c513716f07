#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/ChainOperands.h"
#include "cli/CliSink.h"
#include "cli/Command.h"
#include "cli/EntryJson.h"
#include "cli/KeptUntilExit.h"
#include "cli/PatternOptions.h"
#include "platform/ControlEscape.h"
#include "platform/FileTime.h"
#include "volume/EntryWalk.h"
#include "volume/PatchConflicts.h"

namespace zendrel::cli {

namespace {

class ConflictsCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        volumes_.Register(subcommand, "The base, then its patches in the order they apply", true);
        subcommand.add_flag("--all", all_, "Also the paths a single patch takes over from the base");
        subcommand.add_flag("--json", json_, "One JSON array of the paths with each patch's entry and the winner");
        patterns_.Register(subcommand, "Only paths matching this pattern");
        subcommand.footer(
            "One block a path, in byte order of the names: the path, then a line for each\n"
            "patch that gives or deletes it, in the order they apply, with the size and\n"
            "last write time (UTC) it gives, or \"deletes\"; \"wins\" marks the last, the\n"
            "version the game reads:\n"
            "  scripts/guard.lua  (text: merge by hand)\n"
            "    g.p00          2120  2024-05-01 10:00:00,000\n"
            "    g.p02          2164  2024-06-02 11:00:00,000  wins\n"
            "Only paths that two or more patches touch; --all adds those that a single\n"
            "patch takes over from the base. Names are compared as the game compares\n"
            "them, \\ as / and letter case ignored: Scripts/a.lua of one patch and\n"
            "scripts/a.lua of another are one file, noted \"(case differs: Scripts/a.lua,\n"
            "scripts/a.lua)\". A file two or more patches change (not delete) is noted\n"
            "\"(text: merge by hand)\" when it is text, as the first 4 KiB of the last\n"
            "one's content tell: a byte order mark, or no NUL byte, hardly any other\n"
            "control character, and valid UTF-8 or text of --codepage. An empty file is\n"
            "text by its ending: .lua .txt .ini .xml .cfg .json .csv .log .htm .html .fx\n"
            ".hlsl .shader.\n\n"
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
        if (!patterns_.Includes.empty() || !patterns_.Excludes.empty()) Select(conflicts, *chain, patterns, context);
        CliSink sink(context, stderr);
        MarkTextConflicts(conflicts, *chain, context.Codes(), sink);
        if (json_) {
            PrintJsonConflicts(conflicts, *chain, context.Codes());
        } else {
            PrintLines(conflicts, *chain, context.Codes());
        }
        KeepUntilExit(std::move(chain));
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
        WalkPreOrder(chain.Root(), [&](const TR3PakEntry& entry) { patterns.Selects(codes.ToUtf8Lossy(entry.Name)); });
        std::erase_if(conflicts, [&](const PatchConflict& conflict) {
            return std::none_of(conflict.Spellings.begin(), conflict.Spellings.end(),
                                [&](const std::string& path) { return patterns.Selects(codes.ToUtf8Lossy(path)); });
        });
        ReportUnmatched(patterns, context);
    }

    static std::string Notes(const PatchConflict& conflict, const CodePage& codes) {
        std::vector<std::string> notes;
        if (conflict.MergeByHand) notes.emplace_back("text: merge by hand");
        if (conflict.CaseDiffers()) {
            std::string spellings;
            for (const std::string& path : conflict.Spellings) {
                if (!spellings.empty()) spellings += ", ";
                AppendEscapedControls(spellings, codes.ToUtf8Lossy(path));
            }
            notes.push_back("case differs: " + spellings);
        }
        return notes.empty() ? std::string() : fmt::format("  ({})", fmt::join(notes, "; "));
    }

    static void PrintLines(const std::vector<PatchConflict>& conflicts, const VolumeChain& chain,
                           const CodePage& codes) {
        std::size_t volumeWidth = 0;
        for (std::size_t volume = 1; volume < chain.Count(); ++volume) {
            volumeWidth = std::max(volumeWidth, EscapeControls(chain.PathOf(volume)).size());
        }
        std::string out;
        for (const PatchConflict& conflict : conflicts) {
            AppendEscapedControls(out, codes.ToUtf8Lossy(conflict.Name));
            out += Notes(conflict, codes);
            out += '\n';
            for (const VolumeChain::ChainEntry& touch : conflict.Touches) {
                const TR3PakEntry& entry = *touch.Entry;
                const bool wins = &touch == &conflict.Touches.back();
                std::string line = fmt::format(
                    "  {:<{}}  {:>12}  {:<23}{}", EscapeControls(chain.PathOf(touch.Volume)), volumeWidth,
                    entry.IsDeleted() ? std::string("deletes") : std::to_string(entry.Size),
                    entry.IsDeleted() ? std::string() : FormatFileTime(entry.LastWriteTime), wins ? "  wins" : "");
                line.erase(line.find_last_not_of(' ') + 1);
                out += line;
                out += '\n';
            }
            if (out.size() >= (1 << 16)) {
                PrintOut(out);
                out.clear();
            }
        }
        PrintOut(out);
    }

    static void PrintJsonConflicts(const std::vector<PatchConflict>& conflicts, const VolumeChain& chain,
                                   const CodePage& codes) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const PatchConflict& conflict : conflicts) {
            nlohmann::ordered_json volumes = nlohmann::ordered_json::array();
            for (const VolumeChain::ChainEntry& touch : conflict.Touches) {
                const TR3PakEntry& entry = *touch.Entry;
                nlohmann::ordered_json item = {{"volume", chain.PathOf(touch.Volume)},
                                               {"name", codes.ToUtf8Lossy(entry.Name)},
                                               {"deleted", entry.IsDeleted()}};
                if (entry.IsDeleted()) {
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
