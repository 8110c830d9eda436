/*
 * Hands the help builder pictures from an image list held by reference, so the list must outlive
 * this object.
 */
#include "app/help/help_images.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

#include "app/platform/image_list.h"

std::int32_t ImageListHelpImages::Count() const { return images_.Count(); }

bool ImageListHelpImages::SaveBitmap(std::int32_t index, const std::string& path) const
{
    const QPixmap picture = images_.Pixmap(index);
    if (picture.isNull()) return false;
    return picture.toImage().save(QFile::decodeName(path.c_str()), "BMP");
}
