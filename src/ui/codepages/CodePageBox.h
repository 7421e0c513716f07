// A box that chooses the code page a build writes names in, from the same
// list as the Code page menu.
#pragma once

#include <QComboBox>

namespace zendrel::ui {

class CodePageBox : public QComboBox {
    Q_OBJECT
public:
    explicit CodePageBox(QWidget* parent = nullptr);

    // One the list does not hold gets an item of its own.
    void SetCurrent(const QString& name);
    QString Current() const { return currentData().toString(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
};

}  // namespace zendrel::ui
