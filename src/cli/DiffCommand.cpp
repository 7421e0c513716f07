/*
 * Compares two versions of a set of files, each a folder or a chain, and prints the changes as
 * lines, as totals or as JSON. Run opens both sides into lists keyed by path, filters both with
 * the same patterns, lets DiffFiles compare them and hands the changes to one of three printers.
 * The changes hold pointers to the compared files, so both versions must stay alive and unaltered
 * from DiffFiles until the printing is done.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "builder/VersionDiff.h"
#include "cli/ChainOperands.h"
#include "cli/CliSink.h"
#include "cli/Command.h"
#include "cli/DashOperand.h"
#include "cli/EntryJson.h"
#include "cli/PatternOptions.h"
#include "cli/StopSignal.h"
#include "platform/ControlEscape.h"
#include "platform/Utf8Path.h"

namespace zendrel::cli {

namespace {

// One side of the comparison: a folder as a build would scan it, or a chain.
struct Version {
    // Null for a folder; PrintJsonChanges tells the two kinds of side apart by this.
    std::unique_ptr<VolumeChain> Chain;
    FilesByPath Files;
};

// These words appear in the lines and in the JSON alike, so changing one changes both formats.
const char* ChangeName(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Added: return "added";
        case ChangeKind::Removed: return "removed";
        case ChangeKind::Changed: break;
    }
    return "changed";
}

class DiffCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("OLD", oldSide_, "The earlier version: a volume, a chain (a.pak+a.p00) or a folder")
            ->required()
            ->check(RefusesDash("a volume or a folder", "file or folder", true));
        subcommand.add_option("NEW", newSide_, "The later version: a volume, a chain or a folder")
            ->required()
            ->check(RefusesDash("a volume or a folder", "file or folder", true));
        subcommand.add_flag("--with-patches", withPatches_,
                            "Each side that is a volume: also the patches beside it, in number order");
        auto* stat =
            subcommand.add_flag("--stat", stat_, "Only the counts and bytes of each kind of change (not with --json)");
        subcommand
            .add_flag("--json", json_,
                      "One JSON array of the changes with both sides' sizes, times, volumes (not with --stat)")
            ->excludes(stat);
        subcommand.add_flag("--quick", quick_, "Files of equal size: compare modification times, not contents");
        patterns_.Register(subcommand, "Only paths matching this pattern");
        subcommand.footer(
            "One line a changed path, in byte order of the names: \"added NAME\", \"removed NAME\",\n"
            "\"changed NAME (size A -> B)\". A change of the read-only bit is a change. Names\n"
            "are compared by where extraction puts them, as a patch compares them (letter case\n"
            "counts, \\ is /, \".\" and empty parts fall away; a name extraction skips is left out\n"
            "with its warning), so a folder against a chain shows what a patch of the folder, built\n"
            "comparing contents, would hold. Folders are compared by the files they hold.\n\n"
            "Exit status of diff, as diff(1): 0 no difference, 1 differences, 2 an error,\n"
            "3 a usage error, 130 stopped by a signal; warnings (such as a pattern that\n"
            "matches nothing) are printed but leave the status as it is.\n\n" +
            subcommand.get_footer());
    }

    int Run(CliContext& context) override {
        CatchStopSignals();
        CliSink sink(context, stderr);
        Version before;
        Version after;
        // A folder's scanned tree is the largest thing held for a moment:
        // it goes first, before a chain is read beside it.
        std::error_code ignored;
        // With the error code a path that is missing or cannot be examined gives false instead of
        // an exception, and is then opened as a chain, where the fault is reported.
        const bool newFirst = std::filesystem::is_directory(PathOfUtf8(newSide_), ignored);
        const auto open = [&](bool old) {
            return old ? Open(oldSide_, withPatches_, before, context, sink)
                       : Open(newSide_, withPatches_, after, context, sink);
        };
        // With a chain as OLD and a folder as NEW, newFirst is true: open(false) scans NEW, then
        // open(true) reads OLD. Otherwise OLD comes first. When one side fails, the other is not
        // opened after it.
        if (!open(!newFirst) || !open(newFirst)) return kExitError;
        EntryPatterns patterns = patterns_.Make();
        // The names of both sides are noted before the first Selects call. When the patterns do
        // not want them, no name is decoded for this.
        for (const auto* files : {&before.Files, &after.Files}) {
            if (!patterns.WantsNames()) break;
            for (const auto& file : *files) patterns.NoteName(context.Codes().ToUtf8Lossy(file.first));
        }
        // Filtering before the comparison spares reading the contents of files that are not asked
        // for. Both sides go through the same patterns object, so a pattern that matches on one
        // side only counts as used.
        Select(before.Files, patterns, context.Codes());
        Select(after.Files, patterns, context.Codes());
        std::vector<FileChange> changes;
        try {
            changes = DiffFiles(before.Files, after.Files, quick_, context.Threads(), sink);
        } catch (const OperationStopped&) {
            // Changes found up to the stop are not printed, since a partial list would look like a
            // complete answer.
            fmt::print(stderr, "r3pak: stopped\n");
            return kExitStopped;
        }
        ReportUnmatched(patterns, context);
        // The parser refuses --json together with --stat, so the order of these tests does not
        // matter.
        if (json_) {
            PrintJsonChanges(changes, before, after, context.Codes());
        } else if (stat_) {
            PrintStat(changes);
        } else {
            PrintLines(changes, context.Codes());
        }
        // An output error outranks the result, so a caller does not take a list cut short for a
        // plain "differences".
        if (context.FinishOutput() == kExitError) return kExitError;
        return changes.empty() ? kExitClean : kExitWarnings;
    }

private:
    // False, with the reason on stderr, for a chain that cannot be read whole.
    static bool Open(const std::string& argument, bool withPatches, Version& version, CliContext& context,
                     CliSink& sink) {
        std::error_code ignored;
        // A folder is handled first and returns, so --with-patches has no effect on it.
        if (std::filesystem::is_directory(PathOfUtf8(argument), ignored)) {
            // The comments are never compared, and the tree is not needed
            // once its files are listed.
            auto folder = std::make_unique<TR3PakDirEntry>(nullptr);
            BuildOptions options;
            options.NoComments = true;
            folder->Scan(argument, "", ScanContext{options, context.Codes(), sink, BuildTarget{}});
            // The tree is given up to FolderFiles; only the list remains, and version.Chain stays
            // null.
            version.Files = FolderFiles(std::move(*folder), context.Codes(), sink);
            return true;
        }
        // The operand may itself be a chain such as a.pak+a.p00, so one argument can yield several
        // paths.
        const std::vector<std::string> paths = ChainOperands::ChainVolumes({argument}, withPatches);
        version.Chain = OpenChain(paths, context);
        if (!version.Chain) return false;
        for (std::size_t volume = 0; volume < paths.size(); ++volume) {
            // A partly read volume will not do here: entries missing from it would be shown as
            // added or removed files.
            if (!version.Chain->ReadWhole(volume)) {
                context.ReportUtf8(TR3PakMessageKind::mkError,
                                   paths[volume] + ": cannot compare: the volume cannot be read whole", stderr);
                return false;
            }
        }
        version.Files = ChainFiles(*version.Chain, context.Codes(), sink);
        return true;
    }

    // The keys are names in the bytes of the code page, so they are decoded for the patterns; the
    // list keeps the original bytes.
    static void Select(FilesByPath& files, EntryPatterns& patterns, const CodePage& codes) {
        std::erase_if(files, [&](const auto& file) { return !patterns.Selects(codes.ToUtf8Lossy(file.first)); });
    }

    static void PrintLines(const std::vector<FileChange>& changes, const CodePage& codes) {
        std::string out;
        for (const FileChange& change : changes) {
            out += ChangeName(change.Kind);
            out += ' ';
            AppendEscapedControls(out, codes.ToUtf8Lossy(change.Path));
            // An added path has no old file and a removed one no new file, so both pointers may be
            // followed only for this kind. The two sizes can be equal, as in "size 10 -> 10", when
            // the content or the read-only bit differs.
            if (change.Kind == ChangeKind::Changed) {
                out += fmt::format(" (size {} -> {})", change.Before->Size, change.After->Size);
            }
            out += '\n';
        }
        PrintOut(out);
    }

    static void PrintStat(const std::vector<FileChange>& changes) {
        // Indexed by the value of ChangeKind; the output below relies on Added being 0, Removed 1
        // and Changed 2, so reordering the enum would mislabel the totals. A file changed from 100
        // to 150 bytes adds 1 to counts[2], 100 to before[2] and 150 to after[2].
        std::uint64_t counts[3] = {};
        std::uint64_t before[3] = {};
        std::uint64_t after[3] = {};
        for (const FileChange& change : changes) {
            const auto kind = static_cast<std::size_t>(change.Kind);
            ++counts[kind];
            if (change.Before != nullptr) before[kind] += change.Before->Size;
            if (change.After != nullptr) after[kind] += change.After->Size;
        }
        PrintOut(fmt::format("added:   {} files, {} bytes\n"
                             "removed: {} files, {} bytes\n"
                             "changed: {} files, {} -> {} bytes\n",
                             counts[0], after[0], counts[1], before[1], counts[2], before[2], after[2]));
    }

    static void PrintJsonChanges(const std::vector<FileChange>& changes, const Version& before, const Version& after,
                                 const CodePage& codes) {
        // Writes the fields of one side under its prefix, "old_size" or "new_size" for example. A
        // side without the file keeps its keys with null, so each item has both sets.
        const auto putSide = [](nlohmann::ordered_json& item, const std::string& prefix, const ComparedFile* file,
                                      const Version& version) {
            if (file == nullptr) {
                item[prefix + "size"] = nullptr;
                item[prefix + "last_write_time"] = nullptr;
                item[prefix + "last_write_time_iso"] = nullptr;
                item[prefix + "volume"] = nullptr;
                return;
            }
            item[prefix + "size"] = file->Size;
            PutTime(item, prefix + "last_write_time", file->LastWriteTime);
            // A folder has no volume to name and gives null. Both branches are wrapped as JSON
            // values because the conditional operator needs a common type.
            item[prefix + "volume"] = version.Chain ? nlohmann::ordered_json(version.Chain->PathOf(file->Volume))
                                                    : nlohmann::ordered_json(nullptr);
        };
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const FileChange& change : changes) {
            nlohmann::ordered_json item = {{"name", codes.ToUtf8Lossy(change.Path)}, {"change", ChangeName(change.Kind)}};
            putSide(item, "old_", change.Before, before);
            putSide(item, "new_", change.After, after);
            items.push_back(std::move(item));
        }
        PrintJson(items);
    }

    std::string oldSide_;
    std::string newSide_;
    bool stat_ = false;
    bool json_ = false;
    bool quick_ = false;
    bool withPatches_ = false;
    PatternOptions patterns_;
};

}  // namespace

std::unique_ptr<Command> MakeDiffCommand() { return std::make_unique<DiffCommand>(); }

}  // namespace zendrel::cli
