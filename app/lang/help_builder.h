#pragma once
// The help pages of a language, built from its stored texts and the help
// templates into a folder that the help window shows as it stands.
#include <cstdint>
#include <string>
#include <vector>

// The program's pictures as the help builder sees them.
class HelpImages {
public:
    virtual ~HelpImages() = default;
    virtual std::int32_t Count() const = 0;
    // Writes image index as a Windows bitmap file; false when it could not.
    virtual bool SaveBitmap(std::int32_t index, const std::string& path) const = 0;
};

// Which image indexes have a bitmap beside the pages.
using HelpBitmaps = std::vector<bool>;

// Every image of the list into folder/NNNN.bmp; the indexes written.
HelpBitmaps ExportHelpBitmaps(const HelpImages& images, const std::string& folder);

// The shipped help templates and start pages: the program folder + "/help".
std::string ShippedHelpFolder();
