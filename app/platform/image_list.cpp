/*
 * Paints a small numbered tile when its index is first asked for and caches it, so later requests,
 * icons included, reuse the stored picture. A text document passes its resource requests on
 * together with its list.
 */
#include "app/platform/image_list.h"

#include "app/platform/html_resources.h"

#include <QColor>
#include <QPainter>
#include <QUrl>

QPixmap TImageList::Pixmap(int index) const
{
    if (index < 0 || index >= kCount) return {};
    auto found = cache_.find(index);
    if (found != cache_.end()) return found->second;

    // Our own pictures: a tile whose hue and mark follow the index, so that
    // neighbouring indices look different.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = QColor::fromHsv((index * 47) % 360, 160, 210);
    painter.setPen(fill.darker(160));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, kSize - 1, kSize - 1), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Bits 0 to 3 mark the upper row, bits 4 to 7 the lower: index 18 has bits 1 and 4, so it gets
    // bars at x 6 above and x 3 below.
    for (int bit = 0; bit < 8; ++bit) {
        if (index & (1 << bit)) painter.drawRect(3 + (bit % 4) * 3, bit < 4 ? 4 : 9, 2, 3);
    }
    painter.end();
    cache_.emplace(index, pixmap);
    return pixmap;
}

QIcon TImageList::Icon(int index) const
{
    const QPixmap pixmap = Pixmap(index);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

int TImageList::IndexOfSource(const QString& source)
{
    const QString text = source.trimmed();
    if (!text.startsWith(QLatin1String("idx:"), Qt::CaseInsensitive)) return -1;
    bool ok = false;
    // The range is left to Pixmap: "idx:300" gives 300 here and a null picture there; "idx:" does
    // not parse and gives -1.
    const int index = text.mid(4).trimmed().toInt(&ok);
    return ok ? index : -1;
}

TImageDocument::TImageDocument(const TImageList* images, QObject* parent) : QTextDocument(parent), images_(images) {}

QVariant TImageDocument::loadResource(int type, const QUrl& name) { return ProgramResource(type, name, images_); }
