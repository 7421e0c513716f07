/*
 * Shows one entry as text, image or hex in a stack of pages. Show reads the head of the content,
 * reads the whole only when it may be an image, then picks the first view and hands over to
 * ShowView, which switches the page and lets Describe write the info line and the note. The hex
 * model holds the head's bytes for both hex and text, and text is decoded from them when its page
 * is first shown. The View values, the combo box items and the stacked pages share one order,
 * because they are cast into each other.
 */
#include "ui/preview/PreviewDialog.h"

#include <QEvent>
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

#include <stb_image.h>

#include "ui/codepages/CodePageBox.h"
#include "ui/preview/DdsImage.h"
#include "ui/preview/EntryHead.h"
#include "ui/preview/ImageView.h"
#include "ui/common/NumberFormat.h"
#include "ui/preview/PreviewBytes.h"

namespace zendrel::ui {

// The bytes as hex lines, made only for the lines the view shows, so the
// first screen of a large file costs no more than that of a small one.
class HexDumpModel : public QAbstractListModel {
public:
    explicit HexDumpModel(QObject* parent) : QAbstractListModel(parent) {}

    // Replaces the bytes within a model reset, so the view drops its old rows and asks for the row
    // count again.
    void SetBytes(std::string bytes) {
        beginResetModel();
        bytes_ = std::move(bytes);
        endResetModel();
    }
    const std::string& Bytes() const { return bytes_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        // Rounds up, so a short last line gets its own row: 17 bytes give (17 + 15) / 16 = 2 rows,
        // and no bytes give none.
        return static_cast<int>((bytes_.size() + kHexLineBytes - 1) / kHexLineBytes);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const std::size_t offset = static_cast<std::size_t>(index.row()) * kHexLineBytes;
        // Row 2 starts at offset 32. substr cuts the last row to what is left, and HexLine pads
        // it.
        return QString::fromStdString(HexLine(std::string_view(bytes_).substr(offset, kHexLineBytes), offset));
    }

private:
    // Also the source of the text view: ShowText decodes from here, so the dialog keeps no second
    // copy of the head.
    std::string bytes_;
};

namespace {

// Text and hex show at most this much of a file: thousands of lines, read,
// inflated and laid out in a few milliseconds.
constexpr std::size_t kHeadLimit = 256 << 10;
// An image is read whole up to this size.
constexpr std::uint64_t kImageLimit = 64 << 20;

// A byte order mark wins over the chosen code page and is cut off before decoding. The QByteArray
// only borrows the string's memory, which is enough because each branch returns a QString of its
// own.
QString DecodeText(const std::string& bytes, const CodePage& codes) {
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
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
    // The extension decides without a look at the content, so a wrongly named file may fail to
    // load later and then shows as text or hex.
    if (!suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix)) return suffix;
    if (LooksLikeText(head)) return {};
    // Wraps head without copying it, so head must outlive the buffer, as it does within this call.
    QByteArray bytes = QByteArray::fromRawData(head.data(), static_cast<qsizetype>(head.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

// TGA files, whichever origin their rows start from: Qt's reader refuses
// those without the footer of TGA 2.0, which most older tools never wrote,
// takes an image ID field for pixels and leaves 16-bit colours dark.
QImage ReadWithStb(const std::string& bytes) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 makes stb deliver four channels whatever the file has, matching the RGBA format
    // and the row length of width * 4 below. The file's own count lands in channels and is not
    // needed.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) return {};
    // The image uses the pixels in place and frees them through stbi_image_free when its last copy
    // goes, so they must not be freed here.
    return QImage(pixels, width, height, width * 4, QImage::Format_RGBA8888, stbi_image_free, pixels);
}

}  // namespace

QString PreviewDialog::DdsErrorText(const DdsParseResult& parsed) {
    QString text = tr(parsed.ErrorPattern);
    // Each arg call fills the lowest-numbered placeholder left, so the arguments must come in the
    // order of %1, %2.
    for (const std::string& argument : parsed.ErrorArguments) text = text.arg(QString::fromStdString(argument));
    return text;
}

PreviewDialog::PreviewDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("dlgPreview");
    info_ = new QLabel(this);
    info_->setObjectName("lblPreviewInfo");
    info_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showAs_ = new QLabel(this);
    views_ = new QComboBox(this);
    views_->setObjectName("cbPreviewView");
    // Three blank items, one for each View value; Retranslate fills in their texts by index.
    views_->addItems({QString(), QString(), QString()});
    showAs_->setBuddy(views_);
    readAs_ = new QLabel(this);
    codePages_ = new CodePageBox(this);
    codePages_->setObjectName("cbPreviewCodePage");
    readAs_->setBuddy(codePages_);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    textView_ = new QPlainTextEdit(this);
    textView_->setObjectName("redPreviewText");
    textView_->setReadOnly(true);
    textView_->setLineWrapMode(QPlainTextEdit::NoWrap);
    textView_->setFont(fixed);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    imageView_ = new ImageView;
    imageView_->setObjectName("imgPreview");
    imageArea_ = new QScrollArea(this);
    imageArea_->setWidget(imageView_);
    imageArea_->setAlignment(Qt::AlignCenter);
    imageArea_->setBackgroundRole(QPalette::Dark);
    hexModel_ = new HexDumpModel(this);
    hexView_ = new QListView(this);
    hexView_->setObjectName("livPreviewHex");
    hexView_->setModel(hexModel_);
    // Lets the view measure one row for all of them, instead of asking the model for every line
    // just to lay out the list.
    hexView_->setUniformItemSizes(true);
    hexView_->setFont(fixed);
    pages_ = new QStackedWidget(this);
    // Added in the order of View: ShowView selects a page by the enum's value, and Current casts
    // the page index back.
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
    top->addWidget(readAs_);
    top->addWidget(codePages_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(note_, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages_, 1);
    layout->addLayout(bottom);
    resize(640, 480);

    // activated fires on the user's choice only, so the setCurrentIndex call in ShowView does not
    // call back into it.
    connect(views_, &QComboBox::activated, this, [this](int index) { ShowView(static_cast<View>(index)); });
    connect(codePages_, &QComboBox::activated, this, [this] { SetTextCodePage(codePages_->Current()); });
    // Comes last because it writes to the widgets made above. With no caption yet, it stops before
    // the title and Describe.
    Retranslate();
}

void PreviewDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QDialog::changeEvent(event);
}

void PreviewDialog::Retranslate() {
    showAs_->setText(tr("Show as:"));
    readAs_->setText(tr("Code page:"));
    views_->setItemText(static_cast<int>(View::Text), tr("Text"));
    views_->setItemText(static_cast<int>(View::Image), tr("Image"));
    views_->setItemText(static_cast<int>(View::Hex), tr("Hex"));
    // Until the first Show there is no file to name or describe.
    if (caption_.isEmpty()) return;
    setWindowTitle(tr("Preview: %1").arg(caption_));
    Describe();
}

void PreviewDialog::Show(const std::string& volumePath, const TR3PakEntry& entry, const QString& caption,
                         const CodePage& codes) {
    // What the previous file left is reset before anything is read, so a failure part way cannot
    // show its size, problem or image under the new caption.
    caption_ = caption;
    size_ = entry.Size;
    problem_.clear();
    imageSize_ = QSize();
    imageFormat_.clear();
    textShown_ = false;
    deletedBy_ = entry.IsDeleted() ? QFileInfo(QString::fromStdString(volumePath)).fileName() : QString();
    imageView_->Clear();
    // Declared outside the try block because the code after it runs on failure too: head is empty
    // if the first read throws, and keeps its bytes if only the read of the whole does.
    EntryHead head;
    try {
        head = ReadEntryHead(volumePath, entry, kHeadLimit);
        // Either the signature or the extension is enough, so a file named .dds that cannot be
        // parsed gets its error in the note.
        const bool dds = LooksLikeDds(head.Bytes) || caption.endsWith(".dds", Qt::CaseInsensitive);
        const QByteArray format = dds ? QByteArray("dds") : ImageFormatOf(caption, head.Bytes);
        // The size is tested before the second read: an image beyond the limit is not loaded and
        // shows as text or hex.
        if (!format.isEmpty() && entry.Size <= kImageLimit) {
            // A small file is already complete in head and is not read again. It is copied, not
            // moved, since text and hex need head afterwards.
            EntryHead whole = head.Complete ? head : ReadEntryHead(volumePath, entry, kImageLimit);
            if (dds) {
                const DdsParseResult parsed = ParseDds(whole.Bytes);
                if (parsed.Ok) {
                    // The view takes over the bytes because it decodes tiles from them later, at
                    // the offsets that parsed.Texture holds.
                    imageView_->ShowTexture(std::move(whole.Bytes), parsed.Texture);
                    imageSize_ = QSize(static_cast<int>(parsed.Texture.Width), static_cast<int>(parsed.Texture.Height));
                    imageFormat_ = QString::fromStdString(parsed.Texture.Format);
                } else {
                    problem_ = tr("Not an image: %1").arg(DdsErrorText(parsed));
                }
            } else {
                QImage image;
                if (format == "tga") {
                    image = ReadWithStb(whole.Bytes);
                } else {
                    image.loadFromData(reinterpret_cast<const uchar*>(whole.Bytes.data()),
                                       static_cast<int>(whole.Bytes.size()), format.constData());
                }
                // An image that did not load leaves imageSize_ empty, which disables the image
                // view and selects text or hex below.
                if (!image.isNull()) {
                    imageView_->ShowImage(image);
                    imageSize_ = image.size();
                    imageFormat_ = QString::fromLatin1(format).toUpper();
                }
            }
        }
    } catch (const std::exception& failure) {
        problem_ = tr("Cannot read: %1").arg(QString::fromStdString(failure.what()));
    }
    headSize_ = head.Bytes.size();
    complete_ = head.Complete;
    const bool isText = LooksLikeText(head.Bytes);
    // Plain ASCII does not count as UTF-8 here and keeps the names' code page. Passing Complete
    // allows for a last character cut by the head limit.
    codePage_ = LooksLikeUtf8(head.Bytes, head.Complete) ? "UTF-8" : codes.Name();
    codePages_->SetCurrent(QString::fromStdString(codePage_));
    // Moves the bytes away, so the size, the text check and the code page must be worked out
    // before this line.
    hexModel_->SetBytes(std::move(head.Bytes));

    auto* items = qobject_cast<QStandardItemModel*>(views_->model());
    items->item(static_cast<int>(View::Image))->setEnabled(!imageSize_.isEmpty());
    setWindowTitle(tr("Preview: %1").arg(caption));
    // An image comes first, then text, then hex for everything else.
    ShowView(!imageSize_.isEmpty() ? View::Image : isText ? View::Text : View::Hex);
}

void PreviewDialog::ShowView(View view) {
    // Needed for the call from Show, where the user has not touched the combo box.
    views_->setCurrentIndex(static_cast<int>(view));
    // A binary file's bytes are decoded as text only when asked for.
    if (view == View::Text && !textShown_) ShowText();
    readAs_->setVisible(view == View::Text);
    codePages_->setVisible(view == View::Text);
    pages_->setCurrentIndex(static_cast<int>(view));
    // Must follow the page switch, as Describe asks Current, which reads the page index.
    Describe();
}

void PreviewDialog::ShowText() {
    textView_->setPlainText(DecodeText(hexModel_->Bytes(), CodePage(codePage_)));
    textShown_ = true;
}

QString PreviewDialog::TextCodePage() const { return QString::fromStdString(codePage_); }

// One the system does not know leaves the text as it is.
void PreviewDialog::SetTextCodePage(const QString& name) {
    try {
        // Built only for its constructor, which throws invalid_argument for a name it does not
        // accept.
        CodePage check(name.toStdString());
    } catch (const std::invalid_argument&) {
        // Puts the box back on the code page still in use, since the user's choice has already
        // changed it.
        codePages_->SetCurrent(TextCodePage());
        return;
    }
    codePage_ = name.toStdString();
    codePages_->SetCurrent(name);
    // Text not yet shown needs nothing here: ShowText will use the new code page when it first
    // runs.
    if (textShown_) ShowText();
}

// The note has room for one message, so the order of the tests is their priority: a deletion mark
// hides a read problem, which hides the notes on size.
void PreviewDialog::Describe() {
    QString info = caption_ + " — " + QString::fromStdString(FormatNumber(size_)) + " байт";
    if (Current() == View::Image && !imageSize_.isEmpty()) {
        info += QString(", %1 × %2, %3").arg(imageSize_.width()).arg(imageSize_.height()).arg(imageFormat_);
    }
    info_->setText(info);
    if (!deletedBy_.isEmpty()) {
        note_->setText(tr("Marked as deleted by %1.").arg(deletedBy_));
    } else if (!problem_.isEmpty()) {
        note_->setText(problem_);
    } else if (size_ == 0) {
        // Comes before the test for a cut head, so an entry of size 0 is called empty even when
        // complete_ is false.
        note_->setText(tr("Empty file."));
    } else if (!complete_ && Current() != View::Image) {
        // A file of 1,000,000 bytes is cut at 256 << 10 = 262,144. The image view is left out
        // because an image is loaded from the whole file.
        note_->setText(
            tr("Showing the first %1 of %2 bytes.")
                .arg(QString::fromStdString(FormatNumber(headSize_)), QString::fromStdString(FormatNumber(size_))));
    } else {
        note_->clear();
    }
}

PreviewDialog::View PreviewDialog::Current() const { return static_cast<View>(pages_->currentIndex()); }
QString PreviewDialog::Text() const { return textView_->toPlainText(); }
// grab renders the whole widget, including what is scrolled out of sight, so a large texture has
// all its tiles painted.
QImage PreviewDialog::Painted() const { return imageView_->grab().toImage(); }
QString PreviewDialog::Note() const { return note_->text(); }
int PreviewDialog::HexLines() const { return hexModel_->rowCount(); }

}  // namespace zendrel::ui
