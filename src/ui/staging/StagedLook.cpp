/*
 * Answers a Qt view's questions, role by role, about how a staged entry looks. Data speaks only
 * for marked entries and only for the roles it changes; elsewhere it gives an invalid QVariant,
 * which leaves the entry's own look in place. Mark and Hue supply the sign and the colour for each
 * kind of change, and no state is kept.
 */
#include "ui/staging/StagedLook.h"

#include <QBrush>
#include <QFont>

#include "ui/common/EntryColours.h"

namespace zendrel::ui {

namespace {

QString Mark(StagedMark mark) {
    switch (mark) {
        case StagedMark::Added: return "+";
        case StagedMark::Replaced: return "*";
        case StagedMark::Renamed: return QString(QChar(0x2192));
        case StagedMark::Deleted: return QString(QChar(0x00D7));
        case StagedMark::None: break;
    }
    return {};
}

// Apart from the red of a deleted entry and the blue of a compressed one.
QColor Hue(StagedMark mark) {
    switch (mark) {
        case StagedMark::Added: return QColor(0, 128, 0);
        case StagedMark::Replaced: return QColor(176, 96, 0);
        case StagedMark::Renamed: return QColor(128, 0, 160);
        case StagedMark::Deleted: return QColor(128, 128, 128);
        case StagedMark::None: break;
    }
    return {};
}

}  // namespace

QVariant StagedLook::Data(const StagedTree::Staged& staged, int role, bool nameColumn, const QString& caption) {
    if (staged.Mark == StagedMark::None) return {};
    const bool meets = !staged.MeetsPatch.empty();
    switch (role) {
        case Qt::DisplayRole:
            // The mark belongs beside the name only, so the other columns keep their own text.
            if (!nameColumn) return {};
            // A replaced "boss.lua" reads "* boss.lua", or "*! boss.lua" where a patch of the
            // chain gives it too.
            return Mark(staged.Mark) + (meets ? "! " : " ") + caption;
        case Qt::ForegroundRole: return QBrush(ReadableColour(Hue(staged.Mark)));
        case Qt::FontRole: {
            if (staged.Mark != StagedMark::Deleted) return {};
            QFont font;
            font.setStrikeOut(true);
            return font;
        }
        case Qt::ToolTipRole: {
            QString text;
            switch (staged.Mark) {
                case StagedMark::Added: text = tr("Staged: added"); break;
                case StagedMark::Replaced: text = tr("Staged: replaced"); break;
                case StagedMark::Renamed: text = tr("Staged: renamed"); break;
                // None has returned at the top, so only Deleted is left here.
                default: text = tr("Staged: deleted"); break;
            }
            if (meets) text += "\n" + tr("The patch %1 gives this entry too.").arg(QString::fromStdString(staged.MeetsPatch));
            return text;
        }
        default: return {};
    }
}

}  // namespace zendrel::ui
