/*
 * Fills a read-only text box with the collected lines and lets the user copy or save them.
 * ShowLines folds repeated lines through LogDisplayText and then widens the window to the result.
 * Copying, saving and measuring all read the text back from the box, so they work on the folded
 * form.
 */
#include "ui/common/LogDlg.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>
#include <algorithm>
#include <QMessageBox>
#include <QSaveFile>
#include <QVBoxLayout>

#include "ui/common/LogText.h"

namespace zendrel::ui {

TdlgLog::TdlgLog(QWidget* parent) : QDialog(parent) {
    setObjectName("dlgLog");
    setWindowTitle("Log");
    setModal(true);
    setMinimumSize(320, 240);
    // The minimum height wins over the 208 asked for here, so the window starts 384 by 240.
    resize(384, 208);
    redLog = new QPlainTextEdit(this);
    redLog->setObjectName("redLog");
    redLog->setReadOnly(true);
    redLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    redLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    redLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    redLog->setBackgroundVisible(false);
    // Without this policy the box would open its own menu and never emit the signal connected
    // below.
    redLog->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(redLog, &QWidget::customContextMenuRequested, this, &TdlgLog::ShowContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(redLog);
    setFocusProxy(redLog);
    ChooseSaveFile = [this] { return QFileDialog::getSaveFileName(this, QString(), "log.txt", tr("Text (*.txt)")); };
}

void TdlgLog::ShowLines(const QStringList& lines) {
    // The text goes in first, because WidenToText measures what the box holds.
    redLog->setPlainText(LogDisplayText(lines, tr("(repeated %1 times)")));
    WidenToText();
}

// Long lines (the names of damaged entries, paths) are read whole without
// scrolling where the screen has room; the window never narrows below the
// size the user gave it.
void TdlgLog::WidenToText() {
    const QFontMetrics metrics(redLog->font());
    int widest = 0;
    for (const QString& line : redLog->toPlainText().split('\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const QMargins margins = layout()->contentsMargins();
    // Everything in the window's width that is not text: layout margins, frame, document margin,
    // scroll bar and cursor.
    const int around = margins.left() + margins.right() + 2 * redLog->frameWidth() +
                       static_cast<int>(2 * redLog->document()->documentMargin()) +
                       redLog->verticalScrollBar()->sizeHint().width() + redLog->cursorWidth();
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    // The frame's own width comes off the screen's: with 1920 available, a 400 wide frame and a
    // 384 wide window, room is 1904. Without a screen it is 0, and the window keeps its size.
    const int room = screen != nullptr ? screen->availableGeometry().width() - frameGeometry().width() + width() : 0;
    const int wanted = std::min(widest + around, room);
    if (wanted > width()) resize(wanted, height());
}

void TdlgLog::ShowContextMenu(const QPoint& position) {
    // The caller owns the standard menu. exec returns once the menu is closed, so it can be
    // deleted right after.
    QMenu* menu = redLog->createStandardContextMenu(position);
    menu->addSeparator();
    menu->addAction(tr("Copy &all"), this, &TdlgLog::CopyAll);
    menu->addAction(tr("&Save as…"), this, &TdlgLog::SaveAs);
    menu->exec(redLog->viewport()->mapToGlobal(position));
    delete menu;
}

void TdlgLog::CopyAll() { QGuiApplication::clipboard()->setText(redLog->toPlainText()); }

void TdlgLog::SaveAs() {
    const QString path = ChooseSaveFile();
    if (path.isEmpty()) return;
    QSaveFile file(path);
    // QSaveFile puts the data in place only on commit, so a failed write leaves an existing file
    // of that name as it was.
    if (file.open(QIODevice::WriteOnly) && file.write((redLog->toPlainText() + '\n').toUtf8()) >= 0 && file.commit()) {
        return;
    }
    QMessageBox box(QMessageBox::Critical, windowTitle(), tr("Cannot save %1: %2").arg(path, file.errorString()),
                    QMessageBox::Ok, this);
    box.exec();
}

}  // namespace zendrel::ui
