// The main window's layout and choices between runs: a first run comes up
// as designed and makes the keys, a second window takes what the first one
// saved, and the recent files keep their numbering rules.
#include "app/shell/main_form.h"

#include "app/platform/caption_panel.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "app/platform/splitter.h"
#include "support/event_wait.h"
#include "recording_mng.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Root of each key these tests touch; in the compiled text every doubled backslash is one, so
// kProduct + "\\RecentFiles" names \Software\quadrova-solo\RecentFiles. It has to match the path
// the window itself uses, or the tests would prepare and read keys the window never looks at.
const QString kProduct = "\\Software\\quadrova-solo";

// Every test starts and ends with no product key at all, so the other
// windows of this program come up as designed.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // Static and free of fixture state, so a test body can also call it between its own stages.
    static void Clear()
    {
        TRegistry cleaner;
        // The registry object is needed only for the name of its backing file. clear() drops
        // everything in that file, not just the product key, and the temporary QSettings hands the
        // change on when it dies at the end of this statement.
        QSettings(cleaner.FileName(), QSettings::IniFormat).clear();
    }

    // Takes numbers along with names so that a test can leave gaps. The number is padded to two
    // digits but not cut: 3 becomes file03 and 100 becomes file100.
    static void WriteRecent(const std::vector<std::pair<int, QString>>& values)
    {
        TRegistry registry;
        registry.OpenKey(kProduct + "\\RecentFiles", true);
        for (const auto& [n, name] : values) registry.WriteString(QString::asprintf("file%02d", n), name);
        registry.CloseKey();
    }
    // Looks at the ten numbers 0 to 9 whether or not they exist. A missing value reads as "-",
    // which keeps it apart from a stored empty name.
    static QStringList ReadRecent()
    {
        TRegistry registry;
        registry.OpenKey(kProduct + "\\RecentFiles", true);
        QStringList names;
        for (int n = 0; n < 10; ++n) names << registry.ReadString(QString::asprintf("file%02d", n)).value_or("-");
        return names;
    }
    // Joins name and caption, as in "file00=/loads/a.q6d", so one comparison covers the numbering,
    // the text and the order of the entries.
    static QStringList Menu(const TMainForm& form)
    {
        QStringList items;
        for (int i = 0; i < form.mnRecentFiles->Count(); ++i)
            items << form.mnRecentFiles->Items(i)->Name() + "=" + form.mnRecentFiles->Items(i)->Caption();
        return items;
    }
};

}  // namespace

TEST_F(SettingsTest, AFirstRunComesUpAsDesignedAndMakesTheKeys)
{
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(817, 729));
    EXPECT_TRUE(form.actViewToolBar->Checked());
    // isVisible() also needs every parent to be shown, hence the exposed window above; isHidden()
    // below asks only for the widget's own flag.
    EXPECT_TRUE(form.tbarMain->isVisible());
    EXPECT_TRUE(form.pnlDB->isHidden());
    EXPECT_TRUE(form.splitterDB->isHidden());
    EXPECT_FALSE(form.actViewDB->Checked());
    EXPECT_TRUE(form.recentFiles.empty());
    EXPECT_EQ(form.mnRecentFiles->Count(), 0);
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);

    TRegistry registry;
    // The key for texts carries the language code, so its name is taken from the window instead of
    // being fixed here.
    const QString code = QString::fromStdString(form.langs.GetCurrentCode());
    // The window is still open and SaveSettings was not called, so the keys must come from
    // starting up alone.
    for (const QString& key : {"Text-" + code, QString("Location"), QString("TableState"), QString("RecentFiles")})
        EXPECT_TRUE(registry.KeyExists(kProduct + "\\" + key)) << key.toStdString();
}

TEST_F(SettingsTest, ASecondWindowComesUpAsTheFirstWasSaved)
{
    // Kept outside the block because the first window is gone when the second is compared with it.
    int algHeight = 0;
    {
        TMainForm first;
        // Within the offscreen screen (800 x 600), which a restored
        // window is fitted to.
        first.resize(700, 550);
        first.move(30, 40);
        first.pnlTaskVeh->SetHeight(150);
        first.gridItm->Grid().SetColWidth(1, 77);
        // The action's mark and the bar's visibility are set one by one here and checked one by
        // one on the second window.
        first.actViewToolBar->SetChecked(false);
        first.tbarMain->setVisible(false);
        // "Plan Ж": the solution name need not be Latin.
        first.edtSolName->setText(QString::fromUtf8("Plan \xD0\x96"));
        // The empty name in the middle is not to be stored: the two real ones must land on file00
        // and file01 with no hole between them.
        first.recentFiles = {"/loads/a.q6d", "", "/loads/b.q6d"};
        // Collapsed at start; its open height is what it opens to.
        ASSERT_TRUE(first.pnlTaskAlg->Collapsed());
        algHeight = first.pnlTaskAlg->ExpandedHeight();
        // Without this the last check of the test could also pass for a panel that never opened.
        ASSERT_GT(algHeight, first.pnlTaskAlg->CaptionHeight());
        first.SaveSettings();
    }
    EXPECT_EQ(ReadRecent().mid(0, 3), QStringList({"/loads/a.q6d", "/loads/b.q6d", "-"}));

    TMainForm second;
    EXPECT_EQ(second.size(), QSize(700, 550));
    EXPECT_EQ(second.pos(), QPoint(30, 40));
    // Before the window is shown only the remembered open height is asked for; the real height is
    // checked further down, once the layout has run.
    EXPECT_EQ(second.pnlTaskVeh->ExpandedHeight(), 150);
    EXPECT_EQ(second.gridItm->Grid().ColWidth(1), 77);
    EXPECT_FALSE(second.actViewToolBar->Checked());
    EXPECT_TRUE(second.tbarMain->isHidden());
    EXPECT_EQ(second.edtSolName->text(), QString::fromUtf8("Plan \xD0\x96"));
    EXPECT_EQ(second.recentFiles, (std::list<std::string>{"/loads/a.q6d", "/loads/b.q6d"}));
    EXPECT_EQ(Menu(second), QStringList({"file00=/loads/a.q6d", "file01=/loads/b.q6d"}));
    EXPECT_EQ(second.mnRecentFiles->Items(1)->Hint(), QString("/loads/b.q6d"));

    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    // Layout changes arrive as posted events, so heights are final only after these have been
    // handled.
    QApplication::processEvents();
    EXPECT_EQ(second.pnlTaskVeh->height(), 150);
    second.pnlTaskAlg->SetCollapsed(false);
    QApplication::processEvents();
    EXPECT_EQ(second.pnlTaskAlg->height(), algHeight);
}

TEST_F(SettingsTest, AWindowClosedMaximisedKeepsItsNormalGeometry)
{
    {
        TMainForm first;
        first.resize(640, 500);
        first.move(10, 20);
        first.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
        // Saved once in the normal state and once maximised. The second save must leave 10, 20,
        // 640 and 500 in place and not store the bounds of the maximised window.
        first.SaveSettings();
        first.showMaximized();
        // Maximising may take effect only after further events, so the state is waited for, up to
        // a fixed bound.
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.isMaximized(); }, testsupport::kEventBoundMs));
        first.SaveSettings();
    }
    TRegistry registry;
    registry.OpenKey(kProduct + "\\Location", true);
    EXPECT_EQ(registry.ReadInteger("MainWindowState"), 2);
    EXPECT_EQ(registry.ReadInteger("MainWidth"), 640);
    EXPECT_EQ(registry.ReadInteger("MainHeight"), 500);
    EXPECT_EQ(registry.ReadInteger("MainLeft"), 10);
    EXPECT_EQ(registry.ReadInteger("MainTop"), 20);
    registry.CloseKey();

    TMainForm second;
    EXPECT_TRUE(second.windowState() & Qt::WindowMaximized);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    EXPECT_TRUE(second.isMaximized());
    // What restoring returns to (the offscreen screen restores no size).
    EXPECT_EQ(second.normalGeometry(), QRect(10, 20, 640, 500));
}

TEST_F(SettingsTest, StoredAdvancedColumnsWaitForTheirHiddenActions)
{
    {
        TRegistry registry;
        registry.OpenKey(kProduct + "\\TableState", true);
        // Both are stored as false, yet the calls expected below carry 1: the stored values must
        // not reach the tables at start.
        registry.WriteBool("ItmAdvState", false);
        registry.WriteBool("VehAdvState", false);
        registry.CloseKey();
    }
    RecordingMaker maker;
    TMainForm form(nullptr, &maker);
    std::vector<std::string> advanced;
    // The log holds other calls too; only these matter here, and their order counts, items before
    // vehicles.
    for (const std::string& line : maker.log)
        if (line.find("ShowAdvanced") != std::string::npos) advanced.push_back(line);
    EXPECT_EQ(advanced, (std::vector<std::string>{"Items ShowAdvanced 1", "Vehicles ShowAdvanced 1"}));
}

TEST_F(SettingsTest, RecentFilesEndAtTheFirstMissingNumber)
{
    // Number 2 is missing, so loading stops after file01 and never gets to /d.q6d.
    WriteRecent({{0, "/a.q6d"}, {1, "/b.q6d"}, {3, "/d.q6d"}});
    {
        TMainForm form;
        EXPECT_EQ(form.recentFiles, (std::list<std::string>{"/a.q6d", "/b.q6d"}));
        EXPECT_EQ(Menu(form), QStringList({"file00=/a.q6d", "file01=/b.q6d"}));
    }
    Clear();

    std::vector<std::pair<int, QString>> hundred;
    // Writes 101 names, file00 to file100, one more than the list takes: /f99.q6d is the last one
    // loaded.
    for (int n = 0; n <= 100; ++n) hundred.push_back({n, QString("/f%1.q6d").arg(n)});
    WriteRecent(hundred);
    {
        TMainForm form;
        ASSERT_EQ(form.recentFiles.size(), 100u);
        EXPECT_EQ(form.recentFiles.back(), "/f99.q6d");
        EXPECT_EQ(form.mnRecentFiles->Count(), 100);
    }
    // Needed before the next stage, which writes only numbers 0 to 2: file03 to file100 would
    // otherwise follow on and be loaded as well.
    Clear();

    // A stored empty name loads as one, is shown as no entry, and saving
    // closes the gap without leaving the last name behind twice.
    WriteRecent({{0, "/a.q6d"}, {1, ""}, {2, "/c.q6d"}});
    {
        TMainForm form;
        EXPECT_EQ(form.recentFiles, (std::list<std::string>{"/a.q6d", "", "/c.q6d"}));
        // The menu entry keeps the number of its place in the list, so /c.q6d is file02 although
        // only two entries are shown.
        EXPECT_EQ(Menu(form), QStringList({"file00=/a.q6d", "file02=/c.q6d"}));
        form.SaveSettings();
    }
    // /c.q6d moves from file02 to file01, and the old file02 must be gone, which "-" in the third
    // place shows.
    EXPECT_EQ(ReadRecent().mid(0, 4), QStringList({"/a.q6d", "/c.q6d", "-", "-"}));
}
