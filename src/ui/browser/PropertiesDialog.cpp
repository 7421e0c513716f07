/*
 * Builds a form of read-only fields from one entry and looks their texts up again by name. The
 * constructor reads the entry once, so the dialog shows the values of that moment and keeps no
 * reference to it. A directory gets four more rows with its totals. The English caption of a row
 * serves both as the key for its translation and as the object name by which Value finds it.
 */
#include "ui/browser/PropertiesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "platform/FileTime.h"
#include "ui/common/NumberFormat.h"
#include "volume/AttributeLetters.h"
#include "volume/EntryWalk.h"

namespace zendrel::ui {

namespace {

// "2 005 (0x00000000000007D5)"
QString Number(std::uint64_t value) {
    // The hexadecimal form is padded to 16 digits, the full width of a 64-bit value.
    return QString::fromStdString(fmt::format("{} (0x{:016X})", FormatNumber(value), value));
}

// The raw value stands beside the formatted time, so the stored number can still be read whatever
// the formatting makes of it.
QString Time(FILETIME time) {
    return QString::fromStdString(fmt::format("{} (0x{:016X})", FormatFileTime(time), time));
}

}  // namespace

PropertiesDialog::PropertiesDialog(QWidget* parent, const TR3PakEntry& entry, const QString& caption,
                                   const CodePage& codes)
    : QDialog(parent) {
    setObjectName("dlgProperties");
    setWindowTitle(tr("Properties: %1").arg(caption));
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Each field's edit is named by its English caption, whatever the language.
    const auto add = [&](const char* field, const QString& value) {
        auto* edit = new QLineEdit(value, this);
        edit->setObjectName(field);
        edit->setReadOnly(true);
        // With the cursor at the start, a text longer than its field shows its beginning rather
        // than its end.
        edit->setCursorPosition(0);
        // The literals below are only marked by QT_TR_NOOP; the translation is looked up here,
        // when the dialog is built.
        form->addRow(tr(field) + ':', edit);
    };
    const QString yes = tr("yes");
    const QString no = tr("no");
    // Stored names and comments are bytes in the volume's code page, so they are decoded with the
    // one passed in.
    add(QT_TR_NOOP("Name"), QString::fromStdString(codes.ToUtf8Lossy(entry.Name)));
    add(QT_TR_NOOP("Comment"), QString::fromStdString(codes.ToUtf8Lossy(entry.Comment)));
    add(QT_TR_NOOP("Attributes"),
        QString::fromStdString(fmt::format("0x{:08X} ({})", entry.Attributes, AttributeLetters(entry.Attributes))));
    add(QT_TR_NOOP("Offset"), Number(entry.Offset));
    add(QT_TR_NOOP("Stored size"), Number(entry.StoredSize));
    add(QT_TR_NOOP("Size"), Number(entry.Size));
    add(QT_TR_NOOP("Compressed"), entry.IsCompressed() ? yes : no);
    add(QT_TR_NOOP("Marked for deletion"), entry.IsDeleted() ? yes : no);
    add(QT_TR_NOOP("Created"), Time(entry.CreationTime));
    add(QT_TR_NOOP("Modified"), Time(entry.LastWriteTime));
    add(QT_TR_NOOP("Accessed"), Time(entry.LastAccessTime));
    add(QT_TR_NOOP("Unknown0"), QString::fromStdString(fmt::format("0x{:016X}", entry.Unknown0)));
    if (entry.IsDirectory()) {
        const EntryTotals totals = CountEntries(entry);
        add(QT_TR_NOOP("Entries"), QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(entry.Count()))));
        // The totals count the directory itself too, hence the minus one: a total of 3 is shown as
        // 2.
        add(QT_TR_NOOP("Directories"),
            QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Directories - 1))));
        add(QT_TR_NOOP("Files"), QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Files))));
        add(QT_TR_NOOP("Bytes"), QString::fromStdString(FormatNumber(totals.Bytes)));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it arrives as rejected and not as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The height comes from the layout, so this has to follow the last row added.
    resize(520, sizeHint().height());
}

QString PropertiesDialog::Value(const QString& field) const {
    // Rows that were not added have no edit to find: "Files" gives an empty text for an entry that
    // is not a directory.
    const auto* edit = findChild<QLineEdit*>(field);
    return edit != nullptr ? edit->text() : QString();
}

}  // namespace zendrel::ui
