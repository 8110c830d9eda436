#include "app/shell/main_form.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

TEST(MainForm, ShowsItsCaptionMenusAndTaskPage)
{
    TMainForm form;
    EXPECT_EQ(MainForm, &form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QString("quadrova-solo"));

    QStringList menus;
    for (QAction* entry : form.menuBar()->actions()) menus << entry->text().remove('&');
    EXPECT_EQ(menus, QStringList({"File", "View", "Edit", "Run", "Language", "Help"}));
    ASSERT_EQ(form.pagerMain->PageCount(), 1);
    EXPECT_EQ(form.pagerMain->Pages(0), form.pageTask);
    EXPECT_EQ(form.pageTask->Caption(), QString("Task"));
}

TEST(MainForm, PictureOfTheWindowHasItsSizeAndMoreThanOneColour)
{
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/main-window.png");
    ASSERT_TRUE(form.grab().save(path, "PNG"));
    std::cout << "main window picture: " << path.toStdString() << std::endl;

    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), form.size());
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height() && colours.size() < 2; y += 3) {
        for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 1);
}

TEST(MainForm, ClosingFromATimerEndsTheEventLoop)
{
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    bool closedInLoop = false;
    QTimer::singleShot(0, &form, [&] {
        closedInLoop = true;
        form.close();
    });
    // Only a guard against a hang: the loop must end from the close.
    bool hung = false;
    QTimer::singleShot(30000, qApp, [&] {
        hung = true;
        QApplication::exit(1);
    });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(closedInLoop);
    EXPECT_FALSE(hung);
    EXPECT_FALSE(form.isVisible());
}

TEST(MainForm, ExitActionClosesTheWindow)
{
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.mainActionManager->Find("actExit"), form.actExit);
    EXPECT_EQ(form.mnFile->Items(form.mnFile->Count() - 1)->Action(), form.actExit);
    EXPECT_TRUE(form.actExit->Execute());
    EXPECT_FALSE(form.isVisible());
}
