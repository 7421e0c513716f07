/*
 * Paints either a ready QImage or a DDS texture cut into 256-pixel tiles. ShowImage and
 * ShowTexture first clear whatever was shown, then fix the widget's size to the picture's, and
 * Tile takes its bounds from that size. Decoded tiles stay in a cache of limited cost, so
 * scrolling back decodes again only those evicted meanwhile.
 */
#include "ui/preview/ImageView.h"

#include <QPaintEvent>
#include <QPainter>

namespace zendrel::ui {

namespace {

constexpr int kTileSide = 256;
// Decoded tiles kept for scrolling back, in KiB: 64 MiB.
constexpr int kTileCacheKiB = 64 * 1024;

QPixmap Checker() {
    QPixmap checker(16, 16);
    checker.fill(QColor(204, 204, 204));
    QPainter painter(&checker);
    painter.fillRect(0, 0, 8, 8, QColor(153, 153, 153));
    painter.fillRect(8, 8, 8, 8, QColor(153, 153, 153));
    return checker;
}

}  // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent), tiles_(kTileCacheKiB), checker_(Checker()) {
    setFixedSize(0, 0);
}

void ImageView::ShowImage(const QImage& image) {
    Clear();
    image_ = image;
    setFixedSize(image.size());
}

void ImageView::ShowTexture(std::string bytes, const DdsTexture& texture) {
    Clear();
    bytes_ = std::move(bytes);
    texture_ = texture;
    setFixedSize(static_cast<int>(texture.Width), static_cast<int>(texture.Height));
}

void ImageView::Clear() {
    image_ = QImage();
    bytes_.clear();
    texture_ = DdsTexture();
    // Keys hold only a tile's position, so tiles left from the previous texture would be painted
    // for the next one.
    tiles_.clear();
    setFixedSize(0, 0);
    update();
}

const QImage* ImageView::Tile(int column, int row) {
    // Row 2, column 3 gives 0x200000003.
    const quint64 key = (quint64(row) << 32) | quint64(column);
    if (const QImage* tile = tiles_.object(key)) return tile;
    const int x = column * kTileSide;
    const int y = row * kTileSide;
    // Tiles at the right and bottom edges are cut to the image: at width 600, column 2 starts at
    // 512 and is 88 wide.
    auto* tile =
        new QImage(std::min(kTileSide, width() - x), std::min(kTileSide, height() - y), QImage::Format_RGBA8888);
    DecodeDdsRect(bytes_, texture_, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                  static_cast<std::uint32_t>(tile->width()), static_cast<std::uint32_t>(tile->height()), tile->bits());
    const auto cost = static_cast<int>(tile->sizeInBytes() / 1024);
    tiles_.insert(key, tile, cost);
    // The cache owns the tile and deletes it at once if its cost exceeds the limit, hence the
    // fresh lookup.
    return tiles_.object(key);
}

void ImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, QBrush(checker_));
    if (!image_.isNull()) {
        painter.drawImage(exposed.topLeft(), image_, exposed);
        return;
    }
    if (bytes_.empty()) return;
    for (int row = exposed.top() / kTileSide; row <= exposed.bottom() / kTileSide; ++row) {
        for (int column = exposed.left() / kTileSide; column <= exposed.right() / kTileSide; ++column) {
            if (const QImage* tile = Tile(column, row)) {
                painter.drawImage(QPoint(column * kTileSide, row * kTileSide), *tile);
            }
        }
    }
}

}  // namespace zendrel::ui
