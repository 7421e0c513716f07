#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "platform/ControlEscape.h"
#include "platform/FileTime.h"
#include "volume/AttributeLetters.h"
#include "volume/EntryWalk.h"
#include "volume/VolumeChain.h"

namespace zendrel::cli {

namespace {

class ListCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("VOLUME", volumePaths_, "The volume; several: a base and its patches, merged")
            ->required();
        auto* longFlag = subcommand.add_flag("--long,-l", long_, "Attributes, size, stored size, time and name");
        subcommand.add_flag("--json", json_, "One JSON array of every entry's fields")->excludes(longFlag);
        subcommand.add_flag("--deleted", deleted_, "With several volumes: also the paths they delete, marked");
    }

    // A partial tree, what the reader kept after a fault below the root, is
    // listed; a volume that did not open lists nothing. Several volumes give
    // the merged tree of those up to the first that cannot be opened.
    int Run(CliContext& context) override {
        if (volumePaths_.size() == 1) {
            TR3PakVolume volume;
            context.Attach(volume, stderr);
            volume.Open(volumePaths_.front());
            Print(context.CheckOpened(volume, volumePaths_.front()) ? &volume.Root() : nullptr, context.Codes(),
                  nullptr);
        } else {
            VolumeChain chain;
            chain.OnMessage = [&context](TR3PakMessageKind kind, const std::string& text) {
                context.Report(kind, text, stderr);
            };
            chain.Open(volumePaths_);
            if (chain.Unopened() != nullptr) context.CheckOpened(*chain.Unopened(), volumePaths_[chain.Count()]);
            Print(chain.Count() > 0 ? &chain.Root() : nullptr, context.Codes(), &chain);
        }
        return context.FinishOutput();
    }

private:
    // Of a chain, files it deletes show only with --deleted, marked. No root
    // lists nothing.
    void Print(const TR3PakEntry* root, const CodePage& codes, const VolumeChain* chain) const {
        const auto deleted = [chain](const TR3PakEntry& entry) {
            return chain != nullptr && entry.IsDeleted() && !entry.IsDirectory();
        };
        const auto volumeOf = [chain](const TR3PakEntry& entry) { return chain->PathOf(chain->VolumeOf(entry)); };
        if (json_) {
            nlohmann::ordered_json entries = nlohmann::ordered_json::array();
            if (root != nullptr) {
                WalkPreOrder(*root, [&](const TR3PakEntry& entry) {
                    if (deleted(entry) && !deleted_) return;
                    nlohmann::ordered_json item = ToJson(entry, codes);
                    if (chain != nullptr) item["volume"] = volumeOf(entry);
                    entries.push_back(std::move(item));
                });
            }
            std::fputs((entries.dump(2) + "\n").c_str(), stdout);
            return;
        }
        if (root == nullptr) return;
        std::size_t volumeWidth = 0;
        for (std::size_t volume = 0; chain != nullptr && volume < chain->Count(); ++volume) {
            volumeWidth = std::max(volumeWidth, EscapeControls(chain->PathOf(volume)).size());
        }
        std::string out;
        WalkPreOrder(*root, [&](const TR3PakEntry& entry) {
            if (deleted(entry) && !deleted_) return;
            if (long_) {
                out += fmt::format("{:<9} {:>12} {:>12} {:<23} ", AttributeLetters(entry.Attributes), entry.Size,
                                   entry.StoredSize, FormatFileTime(entry.LastWriteTime));
                if (chain != nullptr) out += fmt::format("{:<{}} ", EscapeControls(volumeOf(entry)), volumeWidth);
            }
            out += EscapeControls(codes.ToUtf8Lossy(entry.Name));
            if (deleted(entry)) out += " (deleted)";
            out += '\n';
            if (out.size() >= (1 << 16)) Flush(out);
        });
        Flush(out);
    }

    static void Flush(std::string& out) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    }

    static nlohmann::ordered_json ToJson(const TR3PakEntry& entry, const CodePage& codes) {
        return {
            {"name", codes.ToUtf8Lossy(entry.Name)},
            {"directory", entry.IsDirectory()},
            {"attributes", entry.Attributes},
            {"offset", entry.Offset},
            {"stored_size", entry.StoredSize},
            {"size", entry.Size},
            {"creation_time", entry.CreationTime},
            {"last_access_time", entry.LastAccessTime},
            {"last_write_time", entry.LastWriteTime},
            {"unknown0", entry.Unknown0},
            {"comment", codes.ToUtf8Lossy(entry.Comment)},
            {"compressed", entry.IsCompressed()},
            {"deleted", entry.IsDeleted()},
        };
    }

    std::vector<std::string> volumePaths_;
    bool long_ = false;
    bool json_ = false;
    bool deleted_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeListCommand() { return std::make_unique<ListCommand>(); }

}  // namespace zendrel::cli
