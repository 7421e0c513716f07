#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cli/Command.h"
#include "platform/ControlEscape.h"
#include "platform/FileTime.h"
#include "volume/AttributeLetters.h"
#include "volume/EntryWalk.h"

namespace zendrel::cli {

namespace {

class ListCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("VOLUME", volumePath_, "The volume")->required();
        auto* longFlag = subcommand.add_flag("--long,-l", long_, "Attributes, size, stored size, time and name");
        subcommand.add_flag("--json", json_, "One JSON array of every entry's fields")->excludes(longFlag);
    }

    // A partial tree, what the reader kept after a fault below the root, is
    // listed; a volume that did not open lists nothing.
    int Run(CliContext& context) override {
        TR3PakVolume volume;
        context.Attach(volume, stderr);
        volume.Open(volumePath_);
        const bool opened = context.CheckOpened(volume, volumePath_);

        const CodePage& codes = context.Codes();
        if (json_) {
            nlohmann::ordered_json entries = nlohmann::ordered_json::array();
            if (opened) {
                WalkPreOrder(volume.Root(), [&](const TR3PakEntry& entry) { entries.push_back(ToJson(entry, codes)); });
            }
            std::fputs((entries.dump(2) + "\n").c_str(), stdout);
        } else if (opened) {
            std::string out;
            WalkPreOrder(volume.Root(), [&](const TR3PakEntry& entry) {
                if (long_) {
                    out += fmt::format("{:<9} {:>12} {:>12} {:<23} ", AttributeLetters(entry.Attributes), entry.Size,
                                       entry.StoredSize, FormatFileTime(entry.LastWriteTime));
                }
                out += EscapeControls(codes.ToUtf8Lossy(entry.Name));
                out += '\n';
                if (out.size() >= (1 << 16)) Flush(out);
            });
            Flush(out);
        }
        return context.FinishOutput();
    }

private:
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

    std::string volumePath_;
    bool long_ = false;
    bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeListCommand() { return std::make_unique<ListCommand>(); }

}  // namespace zendrel::cli
