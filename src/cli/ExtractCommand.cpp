#include <fnmatch.h>

#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/ProgressLine.h"
#include "extract/ChainExtractor.h"
#include "extract/TargetPath.h"

namespace zendrel::cli {

namespace {

class CliSink : public ExtractSink {
public:
    CliSink(CliContext& context, ProgressLine& progress) : context_(context), progress_(progress) {}
    void Warning(const std::string& text) override { context_.Report(TR3PakMessageKind::mkWarning, text, stderr); }
    void Advance(std::uint64_t bytes) override { progress_.Advance(bytes); }

private:
    CliContext& context_;
    ProgressLine& progress_;
};

class ExtractCommand : public Command {
public:
    void Register(CLI::App& subcommand) override {
        subcommand.add_option("VOLUME", volumePaths_, "Volumes, extracted in this order (a base, then its patches)")
            ->required();
        subcommand.add_option("-C,--directory", rootPath_,
                              "Root folder (default: the first volume's path without its extension)");
        subcommand.add_option("-i,--include", patterns_, "Only entries whose name matches this shell pattern");
    }

    // The volumes are extracted as one chain: the result of extracting them
    // one after another, up to the first that cannot be opened, with each
    // final file written once. What the reader could read is extracted even
    // when it reported faults.
    int Run(CliContext& context) override {
        const std::string root = rootPath_.empty() ? DefaultRootPath(volumePaths_.front()) : rootPath_;
        VolumeChain chain;
        chain.OnMessage = [&context](TR3PakMessageKind kind, const std::string& text) {
            context.Report(kind, text, stderr);
        };
        chain.Open(volumePaths_);
        if (chain.Count() == 0) return context.Status();

        const CodePage& codes = context.Codes();
        const auto filter = [this, &codes](const TR3PakEntry& entry) { return Matches(entry, codes); };
        ProgressLine progress(context.ShowProgress(), CountChainSteps(chain, filter));
        CliSink sink(context, progress);
        try {
            ChainExtractor extractor(chain, root, codes, sink, context.Threads());
            extractor.Filter = filter;
            extractor.ExtractAll();
        } catch (const std::exception& error) {
            context.ReportUtf8(TR3PakMessageKind::mkError, error.what(), stderr);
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

    std::vector<std::string> volumePaths_;
    std::string rootPath_;
    std::vector<std::string> patterns_;
};

}  // namespace

std::unique_ptr<Command> MakeExtractCommand() { return std::make_unique<ExtractCommand>(); }

}  // namespace zendrel::cli
