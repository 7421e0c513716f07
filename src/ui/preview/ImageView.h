// An image at its own size that paints only what is exposed: a decoded
// QImage, or a DDS texture decoded tile by tile as it comes into view, so the
// first screen of a large texture costs no more than that of a small one.
#pragma once

#include <QCache>
#include <QImage>
#include <QWidget>
#include <string>

#include "ui/preview/DdsImage.h"

namespace zendrel::ui {

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent = nullptr);

    void ShowImage(const QImage& image);
    // Bytes is the whole DDS file that Texture was parsed from.
    void ShowTexture(std::string bytes, const DdsTexture& texture);
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* Tile(int column, int row);

    QImage image_;
    std::string bytes_;
    DdsTexture texture_;
    QCache<quint64, QImage> tiles_;
    QPixmap checker_;  // under transparent pixels
};

}  // namespace zendrel::ui
