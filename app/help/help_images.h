#pragma once
// The main window's image list as the help builder's pictures.
#include "app/lang/help_builder.h"

class TImageList;

class ImageListHelpImages : public HelpImages {
public:
    explicit ImageListHelpImages(const TImageList& images) : images_(images) {}

    std::int32_t Count() const override;
    // The picture at its list size as BMP; false for an index without one
    // or a file that cannot be written.
    bool SaveBitmap(std::int32_t index, const std::string& path) const override;

private:
    const TImageList& images_;
};
