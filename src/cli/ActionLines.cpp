#include "cli/ActionLines.h"

#include <fmt/format.h>

#include "platform/ControlEscape.h"

namespace zendrel::cli {

namespace {

const char* SkipReason(ExtractAction action) {
    switch (action) {
        case ExtractAction::SkipExisting: return "exists";
        case ExtractAction::SkipOutside: return "outside the root";
        case ExtractAction::SkipUndecodable: return "undecodable name";
        default: return "nothing to delete";
    }
}

}  // namespace

ActionLines::ActionLines(Show show, std::FILE* stream) : show_(show), stream_(stream) {}

void ActionLines::Add(ExtractAction action, const std::string& name) {
    const std::string shown = EscapeControls(name);
    switch (action) {
        case ExtractAction::Create: ++created_; return fmt::print(stream_, "create {}\n", shown);
        case ExtractAction::Replace: ++replaced_; return fmt::print(stream_, "replace {}\n", shown);
        case ExtractAction::Unchanged: ++unchanged_; return fmt::print(stream_, "unchanged {}\n", shown);
        case ExtractAction::Delete: ++deleted_; return fmt::print(stream_, "delete {}\n", shown);
        default:
            ++skipped_;
            if (show_ == Show::Everything) fmt::print(stream_, "skip {} ({})\n", shown, SkipReason(action));
            return;
    }
}

void ActionLines::PrintTotals() const {
    fmt::print(stream_, "total: {} create, {} replace, {} unchanged, {} delete, {} skip\n", created_, replaced_,
               unchanged_, deleted_, skipped_);
}

}  // namespace zendrel::cli
