// How a staged entry looks in the tree and the list: a mark before its name
// ("+" added, "*" replaced, "→" renamed, "×" deleted, then "!" where a patch
// of the chain gives the entry too), a colour of its own, deletions struck
// through, and a tooltip that says it in words.
#pragma once

#include <QCoreApplication>
#include <QVariant>

#include "ui/staging/StagedTree.h"

namespace zendrel::ui {

class StagedLook {
    Q_DECLARE_TR_FUNCTIONS(zendrel::ui::StagedLook)

public:
    // What Role shows of a staged entry whose caption is Caption, where the
    // entry's own look is to give way; an invalid value elsewhere.
    static QVariant Data(const StagedTree::Staged& staged, int role, bool nameColumn, const QString& caption);
};

}  // namespace zendrel::ui
