/*
 * Checks the small platform helpers: a timer, the program and user folders, and the numbered
 * pictures that texts refer to. The folder tests depend on their surroundings: the XDG variables,
 * the build's program folder and a link placed beside the test program.
 */
#include "app/platform/folders.h"
#include "app/platform/image_list.h"
#include "app/platform/timer.h"
#include "support/event_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

TEST(Timer, EnablingStartsAndDisablingStops)
{
    TTimer timer(nullptr, "timerInit", 1, false);
    int ticks = 0;
    timer.OnTimer = [&](TTimer* sender) {
        ++ticks;
        // The timer is switched off from inside its own tick, so exactly one tick may be counted
        // even with an interval of 1.
        sender->SetEnabled(false);
    };
    EXPECT_FALSE(timer.Running());
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, testsupport::kEventBoundMs));
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.Running());

    // With an interval of 0 the timer keeps its enabled flag but does not run, so Enabled and
    // Running can differ.
    timer.SetInterval(0);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.Running());
}

TEST(Folders, ProgramAndUserFolders)
{
    EXPECT_EQ(ProgramFolder(), QCoreApplication::applicationDirPath());
    EXPECT_EQ(UserConfigFolder(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/quadrova-solo");
    EXPECT_EQ(UserDataFolder(), qEnvironmentVariable("XDG_DATA_HOME") + "/quadrova-solo");
}

TEST(Folders, ProgramFolderOfTheBuildHoldsTheResourceFolders)
{
    const QDir program(QUADROVA_PROGRAM_DIR);
    EXPECT_TRUE(QFileInfo(program.filePath("quadrova-solo")).isExecutable());
    for (const char* folder : {"lang", "examp"}) EXPECT_TRUE(QFileInfo(program.filePath(folder)).isDir()) << folder;
}

// The test program's folder holds a link to the build's workbook reader:
// what lies below the folder counts, by its name or by where a link of
// the folder leads; what lies elsewhere does not.
TEST(Folders, InsideTheProgramFolderByNameOrThroughItsLinks)
{
    const QString program = ProgramFolder();
    // Without this link the third case below would have no way into the program folder, so its
    // absence is reported here first.
    ASSERT_TRUE(QFileInfo(program + "/quadrova-xls-read").isSymLink());
    struct Case {
        QString path;
        bool inside;
    };
    // The folder itself does not count as inside. The "-other" path begins with the same
    // characters, so comparing text without the separator would wrongly accept it, and "sub/.."
    // has to be resolved before comparing.
    const Case cases[] = {
        {program + "/examp/en/boxes.q6d", true},
        {program + "/sub/../task.q6d", true},
        {QStringLiteral(QUADROVA_PROGRAM_DIR "/quadrova-xls-read"), true},
        {program, false},
        {program + "-other/task.q6d", false},
        {QDir::tempPath() + "/task.q6d", false},
        {QString(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(InsideProgramFolder(c.path), c.inside) << c.path.toStdString();
    EXPECT_FALSE(UserDocumentsFolder().isEmpty());
}

TEST(ImageList, EveryIndexTheTextsNameResolves)
{
    TImageList images;
    TImageDocument doc(&images);
    for (int index : {0, 1, 3, 4, 50, 51, 53, 62, 63, 73, 94, 103, 206}) {
        const QImage picture = images.Pixmap(index).toImage();
        ASSERT_FALSE(picture.isNull()) << index;
        EXPECT_EQ(picture.size(), QSize(16, 16));
        // The document must find the same picture through the "idx:" address that texts use in
        // their image tags.
        const QVariant fromHtml = doc.resource(QTextDocument::ImageResource, QUrl(QString("idx:%1").arg(index)));
        EXPECT_FALSE(fromHtml.value<QPixmap>().isNull()) << index;
    }
    // Two neighbouring indexes have to differ, which rules out one picture being handed out for
    // every index.
    EXPECT_NE(images.Pixmap(50).toImage(), images.Pixmap(51).toImage());
    EXPECT_TRUE(images.Pixmap(-1).isNull());
    // Count is the first index past the end; like -1, it gives a null picture.
    EXPECT_TRUE(images.Pixmap(images.Count()).isNull());
    EXPECT_EQ(TImageList::IndexOfSource(" idx:53"), 53);
    EXPECT_EQ(TImageList::IndexOfSource("LOGO"), -1);
}
