// Every field of one entry, as stored and as shown, in a modal dialog.
#pragma once

#include <QDialog>

#include "platform/CodePage.h"
#include "volume/R3PakCls.h"

namespace zendrel::ui {

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PropertiesDialog(QWidget* parent, const TR3PakEntry& entry, const QString& caption, const CodePage& codes);

    // The text of a field by its English caption ("Offset", "Stored size");
    // empty when the dialog has no such field.
    QString Value(const QString& field) const;
};

}  // namespace zendrel::ui
