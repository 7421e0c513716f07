/*
 * Runs one extraction by handing the options to a ChainExtractor. The same selection and filter
 * first yield the totals, which reach the sink before the extractor is built. Each action it
 * reports updates the tally and then goes to the caller, who thus finds the current entry already
 * counted.
 */
#include "extract/Extraction.h"

#include <utility>

#include "extract/ChainExtractor.h"
#include "extract/DryRunTree.h"

namespace zendrel {

namespace {

void Count(ExtractionTally& tally, ExtractAction action, const TR3PakEntry& entry) {
    switch (action) {
        case ExtractAction::Create:
        case ExtractAction::Replace:
        case ExtractAction::Unchanged: ++tally.Placed; return;
        // A kept file marked as deleted raises only Kept, since Placed is measured against Files,
        // which counts files to write.
        case ExtractAction::SkipExisting:
            ++tally.Kept;
            if (!entry.IsDeleted()) ++tally.Placed;
            return;
        default: return;
    }
}

}  // namespace

void ExtractFromChain(const VolumeChain& chain, const std::optional<std::vector<const TR3PakEntry*>>& selection,
                      const std::string& rootPath, const CodePage& codes, OperationSink& sink,
                      const ExtractionOptions& options) {
    const OperationTotals totals = selection ? CountChainExtraction(chain, *selection, options.Filter)
                                             : CountChainExtraction(chain, options.Filter);
    // Added, not assigned, so one tally can span several runs.
    if (options.Tally != nullptr) options.Tally->Files += totals.Files;
    sink.Begin(totals);
    // Declared before the extractor, which points to it in a dry run, so that it is destroyed
    // later.
    DryRunTree planned;
    ExtractOptions each;
    each.KeepExisting = options.KeepExisting;
    each.ContinuePastFaults = options.ContinuePastFaults;
    each.RelativeTo = options.RelativeTo;
    if (options.DryRun) each.DryRun = &planned;
    each.OnAction = [&options](ExtractAction action, const TR3PakEntry& entry, const std::string& name) {
        if (options.Tally != nullptr) Count(*options.Tally, action, entry);
        if (options.OnAction) options.OnAction(action, name);
    };
    ChainExtractor extractor(chain, rootPath, codes, sink, options.Threads, std::move(each));
    extractor.Filter = options.Filter;
    if (selection) {
        extractor.Extract(*selection);
    } else {
        extractor.ExtractAll();
    }
}

}  // namespace zendrel
