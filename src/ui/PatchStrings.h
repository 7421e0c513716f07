// The captions and texts of the chain view and of the patch command, in the
// interface's two languages.
#pragma once

#include <QString>

#include "builder/PatchPlan.h"
#include "ui/RunTimeStrings.h"

namespace zendrel::ui {

struct PatchStrings {
    QString sPatchTitle, sPatchFolder, sPatchBase, sPatchTarget, sPatchCodePage;
    QString sPatchChain;    // followed by the volumes the patch is built against
    QString sPatchWritten;  // %1 the patch, %2 files added or changed, %3 deleted
    QString sPatchEmpty;    // %1 the patch
    QString sNoPatchNumber;
};

const PatchStrings& PatchStringsOf(Language language);

// The menu commands and the "Volume" column, set with the captions of kCaptionTable.
inline constexpr int kPatchCaptionRows = 3;
extern const CaptionRow kPatchCaptionTable[kPatchCaptionRows];

QString PatchSummaryText(const PatchStrings& strings, const QString& target, const PatchSummary& summary);

}  // namespace zendrel::ui
