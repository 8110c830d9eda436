#include "app/platform/html_view.h"

#include <QPalette>

#include "app/platform/image_list.h"
#include "io/cp1251.h"

THtmlView::THtmlView(QWidget* parent, const QString& name, const TImageList* images)
    : QTextBrowser(parent), images_(images)
{
    setObjectName(name);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
}

void THtmlView::LoadFromString(const std::string& text)
{
    text_ = text;
    setSearchPaths({});
    document()->setBaseUrl(QUrl());
    setHtml(QString::fromStdString(KESL::Cp1251ToUtf8(text)));
}

void THtmlView::SetBackground(std::uint32_t colour)
{
    background_ = colour & 0xFFFFFFu;
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(int(background_ & 0xFF), int(background_ >> 8 & 0xFF), int(background_ >> 16 & 0xFF)));
    setPalette(p);
}

QVariant THtmlView::loadResource(int type, const QUrl& name)
{
    // Only the image list is a source; anything else stays empty.
    if (type == QTextDocument::ImageResource && images_) {
        const int index = TImageList::IndexOfSource(name.toString());
        if (index >= 0) return images_->Pixmap(index);
    }
    return {};
}
