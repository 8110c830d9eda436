/*
 * Builds HTML help from a small two-language store and checks what lands on disk, from the bitmaps
 * to the text shown in the help window. SmallStore supplies texts whose pictures, line break and
 * Cyrillic words can be counted or searched for later. The fixture generates the help from that
 * store and the shipped help folder into a scratch folder before each of its tests, which then
 * read the files back as raw bytes or open them in THelpView. The expected counts follow from
 * SmallStore, so a new element, form or table there changes them.
 */
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

#include "app/help/help_images.h"
#include "app/help/help_view.h"
#include "app/lang/lang.h"
#include "app/platform/image_list.h"
#include "io/cp1251.h"
#include "support/scratch_dir.h"
#include "support/xmllint.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ScratchDir;

TEST(HelpImagesTest, ListPicturesBecomeBitmapsAtTheirSize)
{
    ScratchDir dir("help-images");
    TImageList list;
    const ImageListHelpImages images(list);
    EXPECT_EQ(images.Count(), list.Count());
    ASSERT_TRUE(images.SaveBitmap(7, dir.File("0007.bmp")));
    QImageReader reader(QString::fromStdString(dir.File("0007.bmp")));
    EXPECT_EQ(reader.format().toStdString(), "bmp");
    const QImage read = reader.read();
    EXPECT_EQ(read.size(), QSize(TImageList::kSize, TImageList::kSize));
    // Count() is one past the last picture, so saving it has to fail; so does saving into a folder
    // that does not exist.
    EXPECT_FALSE(images.SaveBitmap(list.Count(), dir.File("past.bmp")));
    EXPECT_FALSE(images.SaveBitmap(0, dir.File("no/such/folder/0000.bmp")));
}

std::string Cp1251(const char* utf8) { return KESL::Utf8ToCp1251(utf8); }

// A small store of each shipped language: a form, the actions and a table.
LangMulti SmallStore()
{
    LangMulti langs;
    for (const char* code : {"en", "ru"}) {
        LangText& lang = langs.emplace_back(code);
        const bool ru = lang.code == "ru";
        TextContainer& main = lang.forms["frmMain"];
        main.name = ru ? Cp1251("Главное окно") : "Main window";
        main.header = ru ? Cp1251("Окно задачи") : "The task window";
        // Picture 7 and a two-line hint: the page test looks for the line break, the link test
        // counts the picture.
        main["btnOpen"] = TextElement(ru ? Cp1251("Открыть") : "Open", ru ? Cp1251("Открыть\nфайл") : "Open\na file", 7);
        // The picture comes from the markup inside the name, index 12; the element's own index of
        // 0 adds none to the count of 3.
        main["pageTask"] = TextElement("<img src=\"idx:12\">Task", "", 0);
        TextContainer& actions = lang.forms["Actions"];
        actions.name = ru ? Cp1251("Действия") : "Actions";
        actions["actSave"] = TextElement(ru ? Cp1251("Сохранить") : "Save", "", -1);
        TextContainer& items = lang.tables["gridItm"];
        items.name = ru ? Cp1251("Грузы") : "Items";
        items["colName"] = TextElement(ru ? Cp1251("Имя") : "Name", ru ? Cp1251("Имя груза") : "Item name", 3);
    }
    return langs;
}

std::string Shipped() { return QUADROVA_PROGRAM_DIR "/help"; }

std::vector<fs::path> Pages(const fs::path& folder)
{
    // Collects .htm files at any depth, so bitmaps, contents and project files are left out; the
    // order is whatever the directory walk gives.
    std::vector<fs::path> pages;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".htm") pages.push_back(entry.path());
    return pages;
}

class ShippedHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        langs = SmallStore();
        langs.GenerateHelp(dir.Path(), "", images, Shipped());
    }

    ScratchDir dir{"help-shipped"};
    TImageList list;
    // Bound to list, so list has to stay declared above it: members are constructed in declaration
    // order.
    ImageListHelpImages images{list};
    LangMulti langs;
};

TEST_F(ShippedHelpTest, PagesDeclareWindows1251AndParseCleanly)
{
    for (const char* code : {"en", "ru"}) {
        const fs::path folder = dir.File(code);
        const std::vector<fs::path> pages = Pages(folder);
        // The fixed pages (start, getting started, maker, changes), the
        // form, the actions and the table.
        EXPECT_EQ(pages.size(), 7u) << code;
        for (const fs::path& page : pages) {
            EXPECT_NE(ReadBytes(page).find("charset=windows-1251"), std::string::npos) << page;
            EXPECT_EQ(XmllintHtmlMessages(page), "") << page;
        }
    }
    const std::string main = ReadBytes(dir.File("ru/context/forms/frmMain.htm"));
    EXPECT_NE(main.find(Cp1251("Главное окно")), std::string::npos);
    // The store's line feed must reach the page as a break tag followed by CR LF, with the words
    // around it in windows-1251.
    EXPECT_NE(main.find(Cp1251("Открыть<br/>\r\nфайл")), std::string::npos);
    // The literal is UTF-8 here, so this fails if the text was written without conversion.
    EXPECT_EQ(main.find("Главное"), std::string::npos);
    EXPECT_NE(ReadBytes(dir.File("ru/Content.hhc")).find(Cp1251("Грузы")), std::string::npos);
}

TEST_F(ShippedHelpTest, EveryLinkNamesAWrittenFile)
{
    const std::regex source("src=\"([^\"]*)\"");
    const std::regex local("name=\"Local\" value=\"([^\"]*)\"");
    for (const char* code : {"en", "ru"}) {
        const fs::path folder = dir.File(code);
        int images = 0;
        for (const fs::path& page : Pages(folder)) {
            const std::string text = ReadBytes(page);
            // Targets are relative to the page's own folder. The iterator points into text, which
            // therefore has to be a named string that outlives the loop.
            for (std::sregex_iterator it(text.begin(), text.end(), source), end; it != end; ++it, ++images)
                EXPECT_TRUE(fs::is_regular_file(page.parent_path() / (*it)[1].str())) << page << " " << (*it)[1];
        }
        EXPECT_EQ(images, 3) << code;  // 0007, 0012 and 0003; the action without a picture has none

        const std::string contents = ReadBytes(folder / "Content.hhc");
        int locals = 0;
        for (std::sregex_iterator it(contents.begin(), contents.end(), local), end; it != end; ++it, ++locals)
            EXPECT_TRUE(fs::is_regular_file(folder / (*it)[1].str())) << (*it)[1];
        EXPECT_EQ(locals, 6) << code;  // the fixed pages, the form and the table

        std::istringstream project(ReadBytes(folder / "Quadrova.hhp"));
        bool inFiles = false;
        int files = 0;
        for (std::string line; std::getline(project, line);) {
            // getline leaves the CR of a CR LF ending, and a name ending in CR would match no
            // file.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // A section header switches the listing on or off, so lines count only between [FILES]
            // and the next header.
            if (!line.empty() && line.front() == '[') inFiles = line == "[FILES]";
            else if (inFiles && !line.empty()) {
                ++files;
                EXPECT_TRUE(fs::is_regular_file(folder / line)) << line;
            }
        }
        EXPECT_EQ(files, 7) << code;
    }
}

TEST_F(ShippedHelpTest, TheHelpViewShowsCyrillicPages)
{
    THelpView view;
    view.OpenFile(QString::fromStdString(dir.File("ru/default.htm")));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Добро пожаловать"))) << view.toPlainText().toStdString();
    view.OpenFile(QString::fromStdString(dir.File("ru/context/forms/frmMain.htm")));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Главное окно"))) << view.toPlainText().toStdString();
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Открыть")));
    view.OpenFile(QString::fromStdString(dir.File("en/default.htm")));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("Welcome")));
}

}  // namespace
