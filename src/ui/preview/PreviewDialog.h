// Preview of one file of the volume: text in the names' code page, an image
// Qt can read, a DDS texture, or hex. Only the first bytes of a large file
// are read, except for an image, which needs all of it.
#pragma once

#include <QDialog>
#include <QImage>
#include <string>

#include "platform/CodePage.h"
#include "volume/R3PakCls.h"

class QComboBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;

namespace zendrel::ui {

class CodePageBox;
class HexDumpModel;
class ImageView;
struct DdsParseResult;

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    enum class View { Text, Image, Hex };

    explicit PreviewDialog(QWidget* parent);

    // Reads the entry's content and shows it in the view that suits it;
    // a volume that cannot deliver it is said in the dialog, and so is the
    // volume that marks it as deleted. Text is read as UTF-8 when it is
    // that, else in the names' code page, until another is chosen.
    void Show(const std::string& volumePath, const TR3PakEntry& entry, const QString& caption, const CodePage& codes);

    View Current() const;
    // The code page the text view reads the bytes in.
    QString TextCodePage() const;
    void SetTextCodePage(const QString& name);
    // What the dialog shows: its texts, the image as painted, the hex lines.
    QString Text() const;
    QString Note() const;
    QImage Painted() const;
    int HexLines() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    static QString DdsErrorText(const DdsParseResult& parsed);
    void Retranslate();
    void ShowView(View view);
    void Describe();
    void ShowText();

    QString caption_;
    std::uint64_t size_ = 0;
    std::size_t headSize_ = 0;
    bool complete_ = true;
    QString problem_;  // why the file could not be read or shown as an image
    QSize imageSize_;  // empty when the file is no image
    QString imageFormat_;
    std::string codePage_;  // of the text, decoded when first shown
    bool textShown_ = false;
    QString deletedBy_;  // the volume that marks the entry as deleted, if it is

    QLabel* info_;
    QLabel* showAs_;
    QComboBox* views_;
    QLabel* readAs_;
    CodePageBox* codePages_;
    QStackedWidget* pages_;
    QPlainTextEdit* textView_;
    QScrollArea* imageArea_;
    ImageView* imageView_;
    QListView* hexView_;
    HexDumpModel* hexModel_;
    QLabel* note_;
};

}  // namespace zendrel::ui
