/*
 * Prints lines for entries and counts each entry under its action, then prints the counts as
 * totals. Add counts before it prints or stays silent, so the totals also cover skipped entries
 * that got no line.
 */
#include "cli/ActionLines.h"

#include <fmt/format.h>

#include "cli/CliContext.h"
#include "platform/ControlEscape.h"

namespace zendrel::cli {

namespace {

// Called only from the default case of Add; an action without a case of its own here reads as
// "nothing to delete".
const char* SkipReason(ExtractAction action) {
    switch (action) {
        case ExtractAction::SkipExisting: return "exists";
        case ExtractAction::SkipOutside: return "outside the root";
        case ExtractAction::SkipUndecodable: return "undecodable name";
        case ExtractAction::SkipNoFileName: return "no file name";
        case ExtractAction::SkipCaseTwin: return "same file as an earlier entry";
        default: return "nothing to delete";
    }
}

}  // namespace

ActionLines::ActionLines(Show show, std::FILE* stream) : show_(show), stream_(stream) {}

void ActionLines::Add(ExtractAction action, const std::string& name) {
    const std::string shown = EscapeControls(name);
    switch (action) {
        case ExtractAction::Create: ++created_; return PrintTo(stream_, fmt::format("create {}\n", shown));
        case ExtractAction::Replace: ++replaced_; return PrintTo(stream_, fmt::format("replace {}\n", shown));
        case ExtractAction::Unchanged: ++unchanged_; return PrintTo(stream_, fmt::format("unchanged {}\n", shown));
        case ExtractAction::Delete: ++deleted_; return PrintTo(stream_, fmt::format("delete {}\n", shown));
        default:
            ++skipped_;
            // With Show::Changes, two created files and one that exists print two lines, yet the
            // totals say 2 create and 1 skip.
            if (show_ == Show::Everything) PrintTo(stream_, fmt::format("skip {} ({})\n", shown, SkipReason(action)));
            return;
    }
}

void ActionLines::PrintTotals() const {
    PrintTo(stream_, fmt::format("total: {} create, {} replace, {} unchanged, {} delete, {} skip\n", created_,
                                 replaced_, unchanged_, deleted_, skipped_));
}

}  // namespace zendrel::cli
