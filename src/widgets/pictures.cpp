/*
 * Redraws an icon's largest image on a pixmap of one requested size.
 */
#include "widgets/pictures.h"

#include <QPainter>
#include <QPixmap>

QIcon picture_of_size(const QIcon& icon, const QSize& size)
{
    QSize largest;
    for (const QSize& available : icon.availableSizes()) {
        if (available.width() * available.height() > largest.width() * largest.height())
            largest = available;
    }
    // An icon that lists no sizes is asked for the requested one; expandedTo raises a smaller
    // image's request, so 16x16 for a 32x32 target asks for 32x32.
    const QPixmap source = icon.pixmap(largest.isValid() ? largest.expandedTo(size) : size);
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    if (!source.isNull()) {
        const QPixmap scaled = source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&picture);
        painter.drawPixmap((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    }
    return QIcon(picture);
}
