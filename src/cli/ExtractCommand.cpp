#include <fnmatch.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/CliSink.h"
#include "cli/StopSignal.h"
#include "extract/EntryExtractor.h"
#include "extract/TargetPath.h"

namespace zendrel::cli {

namespace {

class ExtractCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("VOLUME", volumePaths_, "Volumes, extracted in this order (a base, then its patches)")
            ->required();
        subcommand.add_option("-C,--directory", rootPath_,
                              "Root folder (default: the first volume's path without its extension; \"\" is the "
                              "current folder)");
        subcommand.add_option("-i,--include", patterns_, "Only entries whose name matches this shell pattern")
            ->allow_extra_args(false);
    }

    int Run(CliContext& context) override {
        CatchStopSignals();
        const std::string root = rootPath_ ? *rootPath_ : DefaultRootPath(volumePaths_.front());
        for (const std::string& volumePath : volumePaths_) {
            CliSink sink(context, stderr);
            try {
                if (!ExtractVolume(volumePath, root, context, sink)) break;
            } catch (const OperationStopped& stop) {
                return sink.ReportStopped(stop);
            }
        }
        return context.Status();
    }

private:
    bool Matches(const TR3PakEntry& entry, const CodePage& codes) const {
        if (patterns_.empty()) return true;
        const std::string name = codes.ToUtf8Lossy(entry.Name);
        for (const std::string& pattern : patterns_) {
            if (::fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
        }
        return false;
    }

    // What the reader could read is extracted even when it reported faults.
    // False when the walk had to stop.
    bool ExtractVolume(const std::string& volumePath, const std::string& root, CliContext& context, CliSink& sink) {
        TR3PakVolume volume;
        context.Attach(volume, stderr);
        volume.Open(volumePath);
        if (!context.CheckOpened(volume, volumePath)) return false;

        const CodePage& codes = context.Codes();
        const auto filter = [this, &codes](const TR3PakEntry& entry) { return Matches(entry, codes); };
        sink.Begin(CountExtraction(volume.Root(), filter));
        try {
            EntryExtractor extractor(volumePath, root, codes, sink, context.Threads());
            extractor.Filter = filter;
            extractor.Extract(volume.Root());
        } catch (const OperationStopped&) {
            throw;
        } catch (const std::exception& error) {
            context.ReportUtf8(TR3PakMessageKind::mkError, error.what(), stderr);
            return false;
        }
        return true;
    }

    std::vector<std::string> volumePaths_;
    std::optional<std::string> rootPath_;
    std::vector<std::string> patterns_;
};

}  // namespace

std::unique_ptr<Command> MakeExtractCommand() { return std::make_unique<ExtractCommand>(); }

}  // namespace zendrel::cli
