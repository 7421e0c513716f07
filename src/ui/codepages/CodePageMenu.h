// The "Code page" submenu: the code pages names in volumes are commonly
// written in, the one in use checked, and "Detect".
#pragma once

#include <QMenu>

class QActionGroup;

namespace zendrel::ui {

class CodePageMenu : public QMenu {
    Q_OBJECT
public:
    explicit CodePageMenu(QWidget* parent);

    // Checks the code page in use; one the list does not hold gets an item of its own.
    void SetCurrent(const QString& name);
    QString Current() const;

signals:
    void CodePageChosen(const QString& name);
    void DetectRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();
    QAction* AddItem(const QString& name);

    QActionGroup* group_;
    QAction* separator_ = nullptr;
    QAction* detect_ = nullptr;
};

}  // namespace zendrel::ui
