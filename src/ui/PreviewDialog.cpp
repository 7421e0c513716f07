/*
 * Previews one file of a volume as text, image or hex lines. Show reads the head of the entry,
 * tries to make an image of it, keeps the decoded text and the raw bytes, and then opens the view
 * that suits the content best. ShowView switches the page, and Describe rewrites the info line and
 * the note from the state Show left behind. The View value doubles as the index into both the
 * combo box and the page stack, so their orders must agree.
 */
#include "ui/PreviewDialog.h"

#include <QAbstractListModel>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QVBoxLayout>
#include <cstring>

#include "ui/DdsImage.h"
#include "ui/EntryHead.h"
#include "ui/NumberFormat.h"
#include "ui/PreviewBytes.h"

namespace zendrel::ui {

// The bytes as hex lines, made only for the lines the view shows, so the
// first screen of a large file costs no more than that of a small one.
class HexDumpModel : public QAbstractListModel {
public:
    explicit HexDumpModel(QObject* parent) : QAbstractListModel(parent) {}

    void SetBytes(std::string bytes) {
        // The reset makes the view drop its old indexes and ask for the row count again; without
        // it rows of the previous file could be requested past the end of the new bytes.
        beginResetModel();
        bytes_ = std::move(bytes);
        endResetModel();
    }
    const std::string& Bytes() const { return bytes_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        // Rounds up, so a last partial line gets its own row: one byte more than a full line gives
        // 2 rows, and no bytes give 0.
        return static_cast<int>((bytes_.size() + kHexLineBytes - 1) / kHexLineBytes);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const std::size_t offset = static_cast<std::size_t>(index.row()) * kHexLineBytes;
        // For a row below rowCount the offset lies inside bytes_, and substr cuts the last line
        // short by itself.
        return QString::fromStdString(HexLine(std::string_view(bytes_).substr(offset, kHexLineBytes), offset));
    }

private:
    std::string bytes_;
};

namespace {

// Text and hex show at most this much of a file: many screens, read and
// inflated in a few milliseconds.
constexpr std::size_t kHeadLimit = 1 << 20;
// An image is read whole up to this size.
constexpr std::uint64_t kImageLimit = 64 << 20;

QString DecodeText(const std::string& bytes, const CodePage& codes) {
    // Wraps the bytes without copying them, so raw must not outlive the argument; each return
    // below builds a string of its own.
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // A byte order mark decides the encoding and is cut off before decoding. Text without one is
    // read in the code page given.
    if (raw.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(raw.mid(3));
    if (raw.startsWith("\xFF\xFE")) return QStringDecoder(QStringConverter::Utf16LE)(raw.mid(2));
    if (raw.startsWith("\xFE\xFF")) return QStringDecoder(QStringConverter::Utf16BE)(raw.mid(2));
    return QString::fromStdString(codes.ToUtf8Lossy(bytes));
}

// The format Qt reads the file in: by its extension where Qt knows that, else
// by its content, unless the content reads as text (some formats have no
// signature, and a text file must not pass for one of them).
QByteArray ImageFormatOf(const QString& caption, const std::string& head) {
    const QByteArray suffix = QFileInfo(caption).suffix().toLower().toLatin1();
    if (!suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix)) return suffix;
    if (LooksLikeText(head)) return {};
    // QBuffer works on the array it is pointed at, so bytes is a named variable declared before
    // the buffer and outlives it.
    QByteArray bytes = QByteArray::fromRawData(head.data(), static_cast<qsizetype>(head.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

// Copies row by row, 4 bytes a pixel: at a width of 256 a row takes 1024 bytes and row 2 starts at
// byte 2048. Rgba must hold Width × Height × 4 bytes. If QImage cannot be created its height is 0,
// nothing is copied, and the caller gets a null image.
QImage ToQImage(const DdsImage& dds) {
    QImage image(static_cast<int>(dds.Width), static_cast<int>(dds.Height), QImage::Format_RGBA8888);
    const std::size_t rowBytes = std::size_t{dds.Width} * 4;
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(image.scanLine(y), dds.Rgba.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
    return image;
}

}  // namespace

PreviewDialog::PreviewDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("dlgPreview");
    info_ = new QLabel(this);
    info_->setObjectName("lblPreviewInfo");
    info_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showAs_ = new QLabel(this);
    views_ = new QComboBox(this);
    views_->setObjectName("cbPreviewView");
    // Three empty items reserve the places; ApplyLanguage fills in their texts by View value.
    views_->addItems({QString(), QString(), QString()});
    showAs_->setBuddy(views_);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    textView_ = new QPlainTextEdit(this);
    textView_->setObjectName("redPreviewText");
    textView_->setReadOnly(true);
    textView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textView_->setFont(fixed);
    // Made without a parent because the scroll area takes ownership in setWidget.
    imageView_ = new QLabel;
    imageView_->setObjectName("imgPreview");
    imageArea_ = new QScrollArea(this);
    imageArea_->setWidget(imageView_);
    imageArea_->setAlignment(Qt::AlignCenter);
    imageArea_->setBackgroundRole(QPalette::Dark);
    hexModel_ = new HexDumpModel(this);
    hexView_ = new QListView(this);
    hexView_->setObjectName("livPreviewHex");
    hexView_->setModel(hexModel_);
    // Lets the view measure one row and use that height for all; otherwise it would ask the model
    // for the text of every line just to lay them out.
    hexView_->setUniformItemSizes(true);
    hexView_->setFont(fixed);
    pages_ = new QStackedWidget(this);
    // The pages must be added in the order of the View values, since ShowView and Current convert
    // between the two by a cast.
    pages_->addWidget(textView_);
    pages_->addWidget(imageArea_);
    pages_->addWidget(hexView_);

    note_ = new QLabel(this);
    note_->setObjectName("lblPreviewNote");
    note_->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(info_, 1);
    top->addWidget(showAs_);
    top->addWidget(views_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note_, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages_, 1);
    layout->addLayout(bottom);
    resize(640, 480);

    // The activated signal comes only from a choice by the user, so the setCurrentIndex call in
    // ShowView does not lead back here.
    connect(views_, &QComboBox::activated, this, [this](int index) { ShowView(static_cast<View>(index)); });
}

// Keeps a pointer to the strings, not a copy, so they must outlive their use here. Show and
// Describe read their texts through it. Before the first Show the caption is empty and there is
// nothing to describe again.
void PreviewDialog::ApplyLanguage(const FeatureStrings& strings) {
    strings_ = &strings;
    showAs_->setText(strings.ShowAs);
    views_->setItemText(static_cast<int>(View::Text), strings.AsText);
    views_->setItemText(static_cast<int>(View::Image), strings.AsImage);
    views_->setItemText(static_cast<int>(View::Hex), strings.AsHex);
    if (!caption_.isEmpty()) Describe();
}

// Fills the dialog for an entry; opening the window is left to the caller. Results of the previous
// entry are cleared first, so a failed read cannot leave its image or error on display. A read
// error becomes the note instead of reaching the caller.
void PreviewDialog::Show(const std::string& volumePath, const TR3PakEntry& entry, const QString& caption,
                         const CodePage& codes) {
    caption_ = caption;
    size_ = entry.Size;
    problem_.clear();
    imageFormat_.clear();
    image_ = QImage();
    EntryHead head;
    try {
        head = ReadEntryHead(volumePath, entry, kHeadLimit);
        const bool dds = LooksLikeDds(head.Bytes) || caption.endsWith(".dds", Qt::CaseInsensitive);
        const QByteArray format = dds ? QByteArray("dds") : ImageFormatOf(caption, head.Bytes);
        if (!format.isEmpty() && entry.Size <= kImageLimit) {
            // A 300 KB picture is already complete in the head and is not read twice; one of 5 MB
            // is read again in full. If that second read throws, head is still filled, so text and
            // hex remain available.
            const EntryHead whole = head.Complete ? head : ReadEntryHead(volumePath, entry, kImageLimit);
            if (dds) {
                const DdsDecodeResult decoded = DecodeDds(whole.Bytes);
                if (decoded.Ok) {
                    image_ = ToQImage(decoded.Image);
                    imageFormat_ = QString::fromStdString(decoded.Image.Format);
                } else {
                    problem_ = strings_->NoImage.arg(QString::fromStdString(decoded.Error));
                }
            } else {
                // On failure image_ stays null and the entry falls back to text or hex. The format
                // name set below does no harm then, as Describe uses it only with an image.
                image_.loadFromData(reinterpret_cast<const uchar*>(whole.Bytes.data()),
                                    static_cast<int>(whole.Bytes.size()), format.constData());
                imageFormat_ = QString::fromLatin1(format).toUpper();
            }
        }
    } catch (const std::exception& failure) {
        problem_ = strings_->CannotRead.arg(QString::fromStdString(failure.what()));
    }
    // The size, the text check and the decoding all need head.Bytes, so they come before the move
    // into the hex model.
    headSize_ = head.Bytes.size();
    complete_ = head.Complete;
    const bool isText = LooksLikeText(head.Bytes);
    text_ = DecodeText(head.Bytes, codes);
    hexModel_->SetBytes(std::move(head.Bytes));

    // A combo box uses a QStandardItemModel by default, which allows a single item to be disabled;
    // here the image choice is, when there is no image.
    auto* items = qobject_cast<QStandardItemModel*>(views_->model());
    items->item(static_cast<int>(View::Image))->setEnabled(!image_.isNull());
    imageView_->setPixmap(QPixmap::fromImage(image_));
    // The scroll area does not resize its widget on its own, so the label has to take the size of
    // the new picture.
    imageView_->adjustSize();
    setWindowTitle(strings_->PreviewTitle.arg(caption));
    ShowView(!image_.isNull() ? View::Image : isText ? View::Text : View::Hex);
}

void PreviewDialog::ShowView(View view) {
    views_->setCurrentIndex(static_cast<int>(view));
    // The editor gets the text only when its view is opened, which spares the work for images and
    // hex. Text() therefore reflects the last text view opened, not necessarily the current entry.
    if (view == View::Text) textView_->setPlainText(text_);
    // Must come before Describe, which learns the current view from the page stack.
    pages_->setCurrentIndex(static_cast<int>(view));
    Describe();
}

void PreviewDialog::Describe() {
    QString info = caption_ + " — " + QString::fromStdString(FormatNumber(size_)) + " байт";
    if (Current() == View::Image && !image_.isNull()) {
        info += QString(", %1 × %2, %3").arg(image_.width()).arg(image_.height()).arg(imageFormat_);
    }
    info_->setText(info);
    // The first match wins: a problem, then an empty file, then a cut head. A 5 MiB text file
    // shows 1048576 of 5242880 bytes, grouped for the locale. The image view skips the head note
    // because its picture was made from the whole file.
    if (!problem_.isEmpty()) {
        note_->setText(problem_);
    } else if (size_ == 0) {
        note_->setText(strings_->EmptyFile);
    } else if (!complete_ && Current() != View::Image) {
        note_->setText(strings_->HeadNote.arg(QString::fromStdString(FormatNumber(headSize_)),
                                              QString::fromStdString(FormatNumber(size_))));
    } else {
        note_->clear();
    }
}

PreviewDialog::View PreviewDialog::Current() const { return static_cast<View>(pages_->currentIndex()); }
QString PreviewDialog::Text() const { return textView_->toPlainText(); }
QString PreviewDialog::Note() const { return note_->text(); }
int PreviewDialog::HexLines() const { return hexModel_->rowCount(); }

}  // namespace zendrel::ui
