#pragma once
// The help pages of a language, built from its stored texts and the help
// templates into a folder that the help window shows as it stands.
#include <cstdint>
#include <map>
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

// The order a table's page lists its elements in, by table key: the keys of
// its columns as its grid shows them. Elements it does not name follow in
// key order; a table it does not name is listed in key order.
using HelpTableOrder = std::map<std::string, std::vector<std::string>>;

// Which image indexes have a bitmap beside the pages.
using HelpBitmaps = std::vector<bool>;

// Every image of the list into folder/NNNN.bmp; the indexes written.
HelpBitmaps ExportHelpBitmaps(const HelpImages& images, const std::string& folder);

// The shipped help templates and start pages: the program folder + "/help".
std::string ShippedHelpFolder();
