/*
 * Builds a dialog that lists the fields of one archive entry as read-only lines, with further
 * totals for a directory. The constructor formats each value once and hands it to a local helper
 * that makes the row, so later changes to the entry do not show. Value reads a row back by the
 * object name the helper gave it.
 */
#include "ui/PropertiesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "platform/FileTime.h"
#include "ui/NumberFormat.h"
#include "volume/AttributeLetters.h"
#include "volume/EntryWalk.h"

namespace zendrel::ui {

namespace {

// "2 005 (0x00000000000007D5)"
QString Number(std::uint64_t value) {
    // The hexadecimal part is padded to 16 digits, the full width of 64 bits.
    return QString::fromStdString(fmt::format("{} (0x{:016X})", FormatNumber(value), value));
}

// Shows the raw value beside the readable time, so that nothing lost in formatting is hidden.
QString Time(FILETIME time) {
    return QString::fromStdString(fmt::format("{} (0x{:016X})", FormatFileTime(time), time));
}

}  // namespace

PropertiesDialog::PropertiesDialog(QWidget* parent, const TR3PakEntry& entry, const QString& caption,
                                   const CodePage& codes, const FeatureStrings& strings)
    : QDialog(parent) {
    setObjectName("dlgProperties");
    setWindowTitle(strings.PropertiesTitle.arg(caption));
    // Object names come from the English table whatever language is shown, so Value finds a row by
    // the same name in both languages.
    const FeatureStrings& english = FeatureStringsOf(Language::English);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The member pointer picks the same field from both tables: the shown language gives the
    // label, English the object name.
    const auto add = [&](const QString FeatureStrings::*field, const QString& value) {
        auto* edit = new QLineEdit(value, this);
        edit->setObjectName(english.*field);
        edit->setReadOnly(true);
        // Puts the view at the start of the text; otherwise a value longer than the line would
        // show its end.
        edit->setCursorPosition(0);
        form->addRow(strings.*field + ':', edit);
    };
    const QString yes = strings.Yes;
    const QString no = strings.No;
    // The lossy conversion lets a name that does not fit the code page still be shown.
    add(&FeatureStrings::FieldName, QString::fromStdString(codes.ToUtf8Lossy(entry.Name)));
    add(&FeatureStrings::FieldComment, QString::fromStdString(codes.ToUtf8Lossy(entry.Comment)));
    add(&FeatureStrings::FieldAttributes,
        QString::fromStdString(fmt::format("0x{:08X} ({})", entry.Attributes, AttributeLetters(entry.Attributes))));
    add(&FeatureStrings::FieldOffset, Number(entry.Offset));
    add(&FeatureStrings::FieldStoredSize, Number(entry.StoredSize));
    add(&FeatureStrings::FieldSize, Number(entry.Size));
    add(&FeatureStrings::FieldCompressed, entry.IsCompressed() ? yes : no);
    add(&FeatureStrings::FieldDeleted, entry.IsDeleted() ? yes : no);
    add(&FeatureStrings::FieldCreated, Time(entry.CreationTime));
    add(&FeatureStrings::FieldModified, Time(entry.LastWriteTime));
    add(&FeatureStrings::FieldAccessed, Time(entry.LastAccessTime));
    add(&FeatureStrings::FieldUnknown0, QString::fromStdString(fmt::format("0x{:016X}", entry.Unknown0)));
    // Only directories get these rows, so for a file Value answers an empty string for them.
    if (entry.IsDirectory()) {
        const EntryTotals totals = CountEntries(entry);
        add(&FeatureStrings::FieldEntries,
            QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(entry.Count()))));
        // The walk counts the directory it starts from as well, so one is taken off: a total of 4
        // is shown as 3.
        add(&FeatureStrings::FieldDirectories,
            QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Directories - 1))));
        add(&FeatureStrings::FieldFiles,
            QString::fromStdString(FormatNumber(static_cast<std::uint64_t>(totals.Files))));
        add(&FeatureStrings::FieldBytes, QString::fromStdString(FormatNumber(totals.Bytes)));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it arrives as rejected and not as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(520, sizeHint().height());
}

// An empty answer means either that there is no such row or that its value is empty, as with an
// entry without a comment.
QString PropertiesDialog::Value(const QString& field) const {
    const auto* edit = findChild<QLineEdit*>(field);
    return edit != nullptr ? edit->text() : QString();
}

}  // namespace zendrel::ui
