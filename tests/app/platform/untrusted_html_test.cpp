// Texts from outside name a local file as a picture, a background or a style
// sheet: no HTML widget of the program opens it, and message boxes show such
// a text as it stands. The file is a planted fifo, which tells whether
// anything opened it.
#include "app/platform/caption_panel.h"
#include "app/platform/folders.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/html_combo.h"
#include "app/platform/html_label.h"
#include "app/platform/html_resources.h"
#include "app/platform/hint_window.h"
#include "app/platform/html_tree.h"
#include "app/platform/html_view.h"
#include "app/platform/image_list.h"
#include "app/platform/modal.h"
#include "app/platform/tool_tips.h"
#include "support/planted_fifo.h"
#include "support/scratch_dir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The ways a text names the fifo.
std::vector<QString> Naming(const QString& path)
{
    QString encoded = path;
    encoded.replace(QLatin1Char('/'), QStringLiteral("&#47;"));
    return {
        QStringLiteral("<img src=\"%1\">").arg(path),
        QStringLiteral("<img src=\"file://%1\" width=\"8\" height=\"8\">").arg(path),
        QStringLiteral("<img src=\"%1\">").arg(encoded),
        QStringLiteral("<table background=\"%1\"><tr><td>x</td></tr></table>").arg(path),
        QStringLiteral("<link rel=\"stylesheet\" href=\"%1\"><p>x</p>").arg(path),
    };
}

// Lets whatever the widget does on screen happen: layout, paint, hints.
void Settle(QWidget& widget)
{
    widget.resize(300, 120);
    widget.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    widget.grab();
    QApplication::processEvents();
}

struct Shown {
    const char* what;
    // Shows the text in the widget, as the program would.
    std::function<void(const QString& html, const TImageList& images)> show;
};

TEST(UntrustedHtml, NoHtmlWidgetOpensAFileThatATextNames)
{
    testsupport::ScratchDir dir("untrusted-html");
    testsupport::PlantedFifo fifo(dir.File("zero"));
    ASSERT_TRUE(fifo.Planted());
    const TImageList images;
    const Shown widgets[] = {
        {"HTML label",
         [](const QString& html, const TImageList& list) {
             THtmlLabel label(nullptr, &list);
             label.SetHtml(html);
             Settle(label);
             label.TextSize();
         }},
        {"caption panel",
         [](const QString& html, const TImageList& list) {
             TCaptionPanel panel(nullptr, "pnl", &list);
             panel.SetCaption(html);
             Settle(panel);
         }},
        {"HTML tree",
         [](const QString& html, const TImageList& list) {
             THtmlTreeView tree(nullptr, "tree", &list);
             THtmlTreeNode* node = tree.AddNode(nullptr, new THtmlTreeNode(html, 1));
             tree.setCurrentItem(node);
             Settle(tree);
             delete tree.DragData();
         }},
        {"HTML combo",
         [](const QString& html, const TImageList&) {
             THtmlComboBox combo(nullptr, "combo");
             combo.addItem(html);
             combo.addItem(html);
             Settle(combo);
             combo.PlainText(0);
             combo.showPopup();
             combo.view()->grab();
             combo.hidePopup();
         }},
        {"grid cell",
         [](const QString& html, const TImageList& list) {
             TGridView view(nullptr, "grid", &list);
             view.Grid().SetColCount(2);
             view.Grid().SetRowCount(2);
             view.Grid().SetHtml(1, 1, html.toStdString());
             Settle(view);
             view.TextWidth(1, 1);
         }},
        {"HTML view",
         [](const QString& html, const TImageList& list) {
             THtmlView view(nullptr, "html", &list);
             view.LoadFromString(html.toStdString());
             Settle(view);
             view.LoadFromHtml(html);
             view.grab();
         }},
    };
    for (const QString& html : Naming(QString::fromStdString(fifo.Path()))) {
        for (const Shown& widget : widgets) {
            SCOPED_TRACE(std::string(widget.what) + ": " + html.toStdString());
            widget.show(html, images);
            EXPECT_EQ(fifo.Opened(), 0);
        }
    }
}

TEST(UntrustedHtml, ToolTipsAndMessageBoxesShowSuchTextsWithoutOpeningTheFile)
{
    testsupport::ScratchDir dir("untrusted-qt");
    testsupport::PlantedFifo fifo(dir.File("zero"));
    ASSERT_TRUE(fifo.Planted());
    // As the program starts: every tool tip is guarded.
    GuardToolTips();
    for (const QString& html : Naming(QString::fromStdString(fifo.Path()))) {
        SCOPED_TRACE(html.toStdString());
        // A control of a window with a hint window, and one of a window
        // without.
        QWidget window;
        THintWindow hints(&window, "hints");
        QWidget* control = new QWidget(&window);
        control->setToolTip(html);
        QWidget alone;
        alone.setToolTip(html);
        for (QWidget* widget : {control, &alone}) {
            Settle(*widget->window());
            QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(widget, &help);
            QApplication::processEvents();
            QToolTip::hideText();
        }

        // A message box shows the text literally.
        const QString text = html + QStringLiteral(".q6d\nCan't open file.");
        QMessageBox box;
        SetUpMessageBox(box, TMessageRequest{"Error", text, TMsgIcon::Information, TMsgButtons::Ok});
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.text(), text);
        Settle(box);
        EXPECT_EQ(fifo.Opened(), 0);
    }
    // Rich tips that name nothing stay rich; those that do lose their markup.
    EXPECT_EQ(SafeToolTip("Undo<br/><b>all</b>"), "Undo<br/><b>all</b>");
    EXPECT_EQ(SafeToolTip("a < b"), "a < b");
    const QString safe = SafeToolTip("<b>x</b><img src=\"/dev/zero\">y");
    EXPECT_FALSE(safe.contains("zero")) << safe.toStdString();
    EXPECT_TRUE(safe.contains("x")) << safe.toStdString();
    EXPECT_EQ(fifo.Opened(), 0);
}

// The program's own pictures still load: its image list and a picture
// under its data folder.
TEST(UntrustedHtml, TheProgramsOwnPicturesStillLoad)
{
    const TImageList images;
    const QVariant listed = ProgramResource(QTextDocument::ImageResource, QUrl("idx:5"), &images);
    ASSERT_EQ(listed.typeId(), QMetaType::QPixmap);
    EXPECT_EQ(listed.value<QPixmap>().size(), QSize(TImageList::kSize, TImageList::kSize));
    EXPECT_EQ(ProgramResource(QTextDocument::StyleSheetResource, QUrl("idx:5"), &images).toByteArray(), QByteArray());

    testsupport::ScratchDir outside("untrusted-picture");
    QImage picture(7, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString away = QString::fromStdString(outside.File("p.png"));
    ASSERT_TRUE(picture.save(away));
    const QString mine = UserDataFolder() + QStringLiteral("/picture-test.png");
    QDir().mkpath(UserDataFolder());
    ASSERT_TRUE(picture.save(mine));
    EXPECT_EQ(ProgramResource(QTextDocument::ImageResource, QUrl::fromLocalFile(mine), nullptr).value<QImage>().size(),
              QSize(7, 3));
    EXPECT_EQ(ProgramResource(QTextDocument::ImageResource, QUrl(mine), nullptr).value<QImage>().size(), QSize(7, 3));
    // Not under a folder of the program: a blank stand-in, never null.
    const QVariant other = ProgramResource(QTextDocument::ImageResource, QUrl::fromLocalFile(away), nullptr);
    EXPECT_EQ(other.value<QImage>().size(), QSize(1, 1));
    QFile::remove(mine);
}

}  // namespace
