#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/CliSink.h"
#include "cli/PatternOptions.h"
#include "cli/StopSignal.h"
#include "extract/ChainExtractor.h"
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
        patternOptions_.Register(subcommand, "Only entries matching this pattern");
    }

    // The volumes are extracted as one chain: the result of extracting them
    // one after another, up to the first that cannot be opened, with each
    // final file written once. What the reader could read is extracted even
    // when it reported faults.
    int Run(CliContext& context) override {
        CatchStopSignals();
        const std::string root = rootPath_ ? *rootPath_ : DefaultRootPath(volumePaths_.front());
        patterns_.emplace(patternOptions_.Make());
        VolumeChain chain;
        chain.OnMessage = [&context](TR3PakMessageKind kind, const std::string& text) {
            context.Report(kind, text, stderr);
        };
        chain.Open(volumePaths_);
        bool finished = chain.Unopened() == nullptr;
        if (!finished) context.CheckOpened(*chain.Unopened(), volumePaths_[chain.Count()]);
        if (chain.Count() == 0) return context.Status();
        CliSink sink(context, stderr);
        const CodePage& codes = context.Codes();
        const auto filter = [this, &codes](const TR3PakEntry& entry) { return Matches(entry, codes); };
        sink.Begin(CountChainExtraction(chain, filter));
        try {
            ChainExtractor extractor(chain, root, codes, sink, context.Threads());
            extractor.Filter = filter;
            extractor.ExtractAll();
        } catch (const OperationStopped& stop) {
            return sink.ReportStopped(stop);
        } catch (const std::exception& error) {
            context.ReportUtf8(TR3PakMessageKind::mkError, error.what(), stderr);
            finished = false;
        }
        if (finished) ReportUnmatched(*patterns_, context);
        return context.Status();
    }

private:
    bool Matches(const TR3PakEntry& entry, const CodePage& codes) {
        return patterns_->Selects(codes.ToUtf8Lossy(entry.Name));
    }

    std::vector<std::string> volumePaths_;
    std::optional<std::string> rootPath_;
    PatternOptions patternOptions_;
    std::optional<EntryPatterns> patterns_;
};

}  // namespace

std::unique_ptr<Command> MakeExtractCommand() { return std::make_unique<ExtractCommand>(); }

}  // namespace zendrel::cli
