/*
 * Holds the patch texts in two languages and picks a set by Language. Both tables fill
 * PatchStrings by position, so a new field needs its text at the same place in each.
 */
#include "ui/PatchStrings.h"

#include "ui/ChainListModel.h"

namespace zendrel::ui {

namespace {

const PatchStrings kRussian{
    "Создать патч",
    "Папка:",
    "Базовый архив:",
    "Патч:",
    "Кодовая страница имён:",
    "Патч к: ",
    "%1: добавлено или изменено: %2, удалено: %3.",
    "%1: папка совпадает с архивами, патч пуст.",
    "Номера патчей до .p99 заняты.",
};

const PatchStrings kEnglish{
    "Create Patch",
    "Folder:",
    "Base volume:",
    "Patch:",
    "Code page of names:",
    "Patch of: ",
    "%1: %2 added or changed, %3 deleted.",
    "%1: the folder matches the volumes; the patch is empty.",
    "Every patch number up to .p99 is taken.",
};

}  // namespace

// Any value but English gives the Russian texts. The reference is to a constant, so callers may
// keep it.
const PatchStrings& PatchStringsOf(Language language) { return language == Language::English ? kEnglish : kRussian; }

const CaptionRow kPatchCaptionTable[kPatchCaptionRows] = {
    {"mmiOpenWithPatches", CaptionTarget::Text, 0, "Открыть с патчами…", "Open with Patches…"},
    {"mmiCreatePatch", CaptionTarget::Text, 0, "Создать патч…", "Create Patch…"},
    {"livFileView", CaptionTarget::ListColumn, ChainListModel::kVolumeColumn, "Том", "Volume"},
};

// With 3 files written and 1 deleted, the English text for a.p01 reads "a.p01: 3 added or changed,
// 1 deleted."
QString PatchSummaryText(const PatchStrings& strings, const QString& target, const PatchSummary& summary) {
    if (summary.Empty()) return strings.sPatchEmpty.arg(target);
    return strings.sPatchWritten.arg(target).arg(summary.Written).arg(summary.Deleted);
}

}  // namespace zendrel::ui
