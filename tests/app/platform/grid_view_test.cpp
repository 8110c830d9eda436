// The grid on screen, offscreen: the view follows spans, hidden columns and
// rows of the grid, lays out HTML cells with the image list's pictures,
// turns clicks, edits and hovers into the grid's events, and shows and
// takes back windows-1251 texts.
#include "app/platform/grid/grid_view.h"

#include "app/platform/image_list.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the application behind the grid. Most handlers append one line to log with their
// arguments in the order received, so a test can compare the whole sequence of events at once.
// GetCellColor and AnchorHint log nothing, because they answer through their reference parameters
// and the view may ask them any number of times.
struct ScreenSink : TGridEvents {
    void GetEditorType(TGrid&, int col, int row, TEditorType& type) override
    {
        log.push_back("editor " + std::to_string(col) + " " + std::to_string(row));
        // The type handed back decides which widget the view opens: edNormal gives a line edit,
        // edComboList a combo box.
        type = editor;
    }
    void EditingDone(TGrid& grid, int col, int row) override
    {
        log.push_back("done " + std::to_string(col) + " " + std::to_string(row));
        // Read inside the event, so a test can tell that the grid already held the typed text when
        // EditingDone was raised.
        doneText = grid.ShownText(col, row);
        // As the items grid does when a value was typed into its last row.
        if (growOnDone) grid.AddRow();
    }
    void CheckBoxClick(TGrid&, int col, int row, bool state) override
    {
        log.push_back("check " + std::to_string(col) + " " + std::to_string(row) + " " + std::to_string(state));
        // Thrown after the log entry and after the grid has changed the box's state.
        if (throwOnCheck) throw TGridConversionError("Cell does not contain integer value");
    }
    // Row comes before column here, unlike in the other events, and the log keeps that order:
    // "anchor 4 1 del" is row 4, column 1.
    void AnchorClick(TGrid&, int row, int col, const std::string& anchor, bool& autoHandle) override
    {
        log.push_back("anchor " + std::to_string(row) + " " + std::to_string(col) + " " + anchor);
        autoHandle = false;
    }
    void ContractNode(TGrid&, int row, int realRow) override
    {
        log.push_back("contract " + std::to_string(row) + " " + std::to_string(realRow));
    }
    void GetCellColor(TGrid&, int col, int row, TGridDrawState, TGridBrush& brush, TGridFont&) override
    {
        // Overrides whatever colour SetCellColour gave this cell. The grey has three equal bytes,
        // so it reads the same in either byte order.
        if (col == 4 && row == 3) brush.colour = 0xDDDDDD;
    }
    void ClickSort(TGrid&, int col) override { log.push_back("sorted " + std::to_string(col)); }
    void KeyDown(TGrid&, std::uint16_t& key, TShiftState shift) override
    {
        log.push_back("key " + std::to_string(key) + " " + std::to_string(shift));
        key = 0;
    }
    // The string goes both ways: it arrives as the anchor's name and leaves as the hint to show.
    // Emptied, as for every anchor but "up", it means no hint.
    void AnchorHint(TGrid&, int, int, std::string& anchor) override
    {
        // A windows-1251 hint: "Вверх".
        anchor = anchor == "up" ? "\xC2\xE2\xE5\xF0\xF5" : "";
    }
    std::vector<std::string> log;
    std::string doneText;
    bool growOnDone = false;
    TEditorType editor = edNormal;
    bool throwOnCheck = false;
};

// One fixed row and column, 6 by 6 cells.
class GridViewTest : public ::testing::Test {
protected:
    // Tests click on and grab real pixels, so the view has to be laid out and exposed before a
    // body runs. A failed assertion here keeps the body from running at all.
    void SetUp() override
    {
        view = std::make_unique<TGridView>(nullptr, "gridTest", &images);
        grid().SetColCount(6);
        grid().SetRowCount(6);
        grid().SetFixedRows(1);
        grid().SetFixedCols(1);
        grid().SetDefaultColWidth(90);
        grid().SetDefaultRowHeight(21);
        grid().SetEvents(&sink);
        view->resize(640, 240);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    TGrid& grid() { return view->Grid(); }
    QWidget* viewport() { return view->viewport(); }
    // The grid addresses cells by column and row, Qt's models and table views by row and column.
    // The swap is made here; direct calls such as columnSpan(2, 1) mean row 2, column 1.
    QModelIndex Index(int col, int row) { return view->model()->index(row, col); }

    // The editor the view opened on a cell.
    QLineEdit* Editor(int col, int row) { return qobject_cast<QLineEdit*>(view->indexWidget(Index(col, row))); }

    // Return commits once the event loop has run; the closed editor goes
    // with its deferred deletion, and what the edit changed follows.
    static void Commit(QLineEdit* editor)
    {
        // The editor must not be touched after this call, since it is deleted before the call
        // returns. Processing events alone leaves deferred deletions pending when no event loop is
        // running, hence the explicit sendPostedEvents between the two rounds.
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // The first point of a cell's row of pixels through its middle where
    // the anchor lies.
    QPoint AnchorPoint(int col, int row, const QString& anchor)
    {
        // Returns a null point when the anchor is nowhere on that line of pixels. The two pixels
        // added on a hit move the point off the anchor's very edge.
        const QRect cell = view->CellRect(col, row);
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (view->AnchorAt(QPoint(x, cell.center().y())) == anchor) return QPoint(x + 2, cell.center().y());
        return {};
    }

    // Declared before the view, as is the sink, because the view and its grid are given pointers
    // to both. Members are destroyed in reverse order, so the view goes first.
    TImageList images;
    ScreenSink sink;
    std::unique_ptr<TGridView> view;
};

TEST_F(GridViewTest, SpansHiddenColumnsAndHiddenRowsFollowTheGrid)
{
    // Column 1, row 2, two columns wide and two rows high; the spans are then asked of the view at
    // row 2, column 1.
    grid().MergeCells(1, 2, 2, 2);
    grid().HideColumn(4);
    // A node of three rows counts its own: it covers rows 3 to 5, so contracting it hides 4 and 5
    // and leaves 3 to be seen.
    grid().AddNode(3, 3);
    grid().ContractNode(3);
    EXPECT_EQ(view->columnSpan(2, 1), 2);
    EXPECT_EQ(view->rowSpan(2, 1), 2);
    EXPECT_TRUE(view->isColumnHidden(4));
    EXPECT_FALSE(view->isRowHidden(3));
    EXPECT_TRUE(view->isRowHidden(4));
    EXPECT_TRUE(view->isRowHidden(5));
    EXPECT_EQ(view->columnWidth(2), 90);
    EXPECT_EQ(view->rowHeight(2), 21);

    // While painting is suspended the view keeps what it showed, and
    // follows once painting resumes.
    grid().SuspendPaint(true);
    grid().SplitCells(1, 2);
    grid().UnhideColumn(4);
    grid().ExpandNode(3);
    grid().AddRow();
    // The grid itself has changed by now; the old span, the hidden column and the six rows are the
    // view's last state.
    EXPECT_EQ(view->columnSpan(2, 1), 2);
    EXPECT_TRUE(view->isColumnHidden(4));
    EXPECT_EQ(view->model()->rowCount(), 6);
    grid().SuspendPaint(false);
    grid().Repaint();
    EXPECT_EQ(view->columnSpan(2, 1), 1);
    EXPECT_FALSE(view->isColumnHidden(4));
    EXPECT_FALSE(view->isRowHidden(4));
    // The six rows of the fixture and the one added while painting was suspended.
    EXPECT_EQ(view->model()->rowCount(), 7);
}

TEST_F(GridViewTest, HtmlCellLaysOutTheImageListsPictureAndItsLink)
{
    grid().SetColWidth(2, 160);
    grid().SetHtml(2, 2, "<img src=\"idx:2\"> <a href=\"go\">link</a>");
    grid().SetText(2, 3, "<img src=\"idx:2\">");
    const QImage picture = images.Pixmap(2).toImage();
    // One pixel of the picture serves as its mark: the cell shows the picture if this exact colour
    // turns up anywhere inside it. The check relies on the colour being neither the background nor
    // the text colour, or row 3 would match as well.
    const QRgb fill = picture.pixel(4, 12);
    const QImage shot = viewport()->grab().toImage();
    const auto shows = [&](int row) {
        const QRect cell = view->CellRect(2, row);
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (shot.pixel(x, y) == fill) return true;
        return false;
    };
    EXPECT_TRUE(shows(2));
    // Plain text stays text, markup and all.
    EXPECT_FALSE(shows(3));
    EXPECT_FALSE(AnchorPoint(2, 2, "go").isNull());
    EXPECT_TRUE(AnchorPoint(2, 3, "go").isNull());
}

TEST_F(GridViewTest, CellsArePaintedInTheColoursTheColourEventGives)
{
    // The lowest byte is red, so 0x0000FF comes out as QColor(255, 0, 0).
    grid().SetCellColour(4, 4, 0x0000FF);  // red, in the window system's order
    grid().SetCellColour(4, 3, 0x00FF00);
    const QImage shot = viewport()->grab().toImage();
    // Samples three pixels in from the corner, clear of the cell's border; the cells hold no text
    // that could lie there.
    const auto colour = [&](int row) { return QColor(shot.pixel(view->CellRect(4, row).topLeft() + QPoint(3, 3))); };
    EXPECT_EQ(colour(4), QColor(255, 0, 0));
    // The green set above gives way to the event's grey, so the event has the last word over the
    // cell's own colour.
    EXPECT_EQ(colour(3), QColor(0xDD, 0xDD, 0xDD));
    EXPECT_EQ(colour(2), QColor(255, 255, 255));
}

TEST_F(GridViewTest, CheckBoxClickedWithTheMouseRaisesTheClickEvent)
{
    grid().AddCheckBox(3, 2);
    // Centred, the box stays clear of the cell's top left corner, which the second click needs in
    // order to miss it.
    grid().SetAlignment(3, 2, TCellAlign::Centre);
    const QRect box = view->ControlRect(3, 2);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(view->CellRect(3, 2).contains(box));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, box.center());
    // The box starts off, and the event carries the state after the click, hence the final 1.
    EXPECT_EQ(sink.log, std::vector<std::string>{"check 3 2 1"});
    EXPECT_TRUE(grid().CheckBoxState(3, 2));
    // Beside the box the click only selects the cell.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->CellRect(3, 2).topLeft() + QPoint(3, 3));
    EXPECT_EQ(sink.log.size(), 1u);
    EXPECT_EQ(grid().CurrentCol(), 3);
    EXPECT_EQ(grid().CurrentRow(), 2);
}

TEST_F(GridViewTest, ClicksOnAnchorsNodeButtonsAndTitlesAndKeysBecomeTheGridsEvents)
{
    grid().SetHtml(1, 4, "<a href=\"del\">x</a>");
    // The node covers rows 2 and 3, so contracting it hides row 3 alone.
    grid().AddNode(2, 2);
    // Fills the column in descending order, "5" in row 1 down to "1" in row 5, so that an
    // ascending sort has to turn it round.
    for (int row = 1; row < 6; ++row) grid().SetText(2, row, std::to_string(6 - row));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, AnchorPoint(1, 4, "del"));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->NodeButtonRect(0, 2).center());
    EXPECT_TRUE(view->isRowHidden(3));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->CellRect(2, 0).center());
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
    // Shift+Left arrives as 37 1: the sink gets the window system's code for the key, not
    // Qt::Key_Left, and the shift state as a number.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"anchor 4 1 del", "contract 2 2", "sorted 2", "key 37 1"}));
    EXPECT_EQ(grid().Text(2, 1), "1");
    EXPECT_EQ(grid().Text(2, 5), "5");
}

TEST_F(GridViewTest, WhatAHandlerThrowsIsShownAsAMessageInsteadOfLeavingTheEventLoop)
{
    // Has to exist before the click, as it collects the message boxes that would otherwise wait
    // for a user.
    ScriptedModal modal;
    sink.throwOnCheck = true;
    grid().AddCheckBox(3, 2);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->ControlRect(3, 2).center());
    EXPECT_TRUE(modal.messages.empty()) << "shown once the event loop runs, not inside the click";
    QApplication::processEvents();
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, QString("Cell does not contain integer value"));
    EXPECT_EQ(modal.messages[0].icon, TMsgIcon::Error);
    // The grid goes on.
    sink.throwOnCheck = false;
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, view->ControlRect(3, 2).center());
    // The first click had turned the box on before its handler threw, and that change stayed; the
    // second turns it off. Had the throw undone the state, the box would be on here.
    EXPECT_FALSE(grid().CheckBoxState(3, 2));
}

TEST_F(GridViewTest, EditThroughTheDelegateEndsWithEditingDoneAndTheGridsText)
{
    view->setCurrentIndex(Index(3, 2));
    view->edit(Index(3, 2));
    QLineEdit* editor = Editor(3, 2);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Box 1");
    Commit(editor);
    // One request for the editor type and one end of the edit, however many keys were typed.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"editor 3 2", "done 3 2"}));
    EXPECT_EQ(sink.doneText, "Box 1");
    EXPECT_EQ(grid().Text(3, 2), "Box 1");
    EXPECT_EQ(view->model()->data(Index(3, 2)).toString(), QString("Box 1"));
}

TEST_F(GridViewTest, DropDownChoiceEndsTheEditWithTheEntrysBytes)
{
    sink.editor = edComboList;
    grid().AddComboItem("\xCA\xEE\xED\xF2\xE5\xE9\xED\xE5\xF0");  // "Контейнер"
    grid().AddComboItem("Lorry");
    grid().OnComboChange = [this](TGrid&, int index) { sink.log.push_back("change " + std::to_string(index)); };
    grid().SetText(3, 2, "Lorry");
    view->edit(Index(3, 2));
    auto* combo = qobject_cast<QComboBox*>(view->indexWidget(Index(3, 2)));
    ASSERT_NE(combo, nullptr);
    // The list opens on the entry equal to the cell's text, so choosing entry 0 is a real change.
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->itemText(0), QString::fromUtf8("Контейнер"));
    combo->setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // has to emit it to pass for one.
    Q_EMIT combo->activated(0);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The change is reported while the edit is still open, and the edit ends after it.
    EXPECT_EQ(sink.log, (std::vector<std::string>{"editor 3 2", "change 0", "done 3 2"}));
    EXPECT_EQ(grid().Text(3, 2), "\xCA\xEE\xED\xF2\xE5\xE9\xED\xE5\xF0");
}

TEST_F(GridViewTest, RowsAddedWhenAnEditEndsReachTheViewOnceTheEditorHasClosed)
{
    sink.growOnDone = true;
    // A span of columns 0 to 2 in the last row, beside the edited cell. It must still be there
    // after the view has taken in the new row.
    grid().MergeCells(0, 5, 3, 1);
    view->edit(Index(3, 5));
    QLineEdit* editor = Editor(3, 5);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "new");
    Commit(editor);
    EXPECT_EQ(grid().Text(3, 5), "new");
    EXPECT_EQ(view->model()->rowCount(), 7);
    EXPECT_EQ(view->columnSpan(5, 0), 3);

    // A view that goes while an editor is open takes the edit with it.
    view->edit(Index(3, 2));
    ASSERT_NE(Editor(3, 2), nullptr);
    view.reset();
    // The editor request is the last entry: destroying the view raised no EditingDone.
    EXPECT_EQ(sink.log.back(), "editor 3 2");
}

TEST_F(GridViewTest, Windows1251CellShowsItsCharactersAndComesBackAsTheSameBytes)
{
    const std::string bytes = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет"
    grid().SetText(3, 2, bytes);
    EXPECT_EQ(view->model()->data(Index(3, 2)).toString(), QString::fromUtf8("Привет"));

    // The assertion inside leaves only this lambda, not the test. Each call opens a fresh editor
    // and first checks that it starts with the cell's text as converted for the screen.
    const auto edit = [&](const QString& text) {
        view->edit(Index(3, 2));
        QLineEdit* editor = Editor(3, 2);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), TGridView::ScreenText(grid().Text(3, 2)));
        editor->setText(text);
        Commit(editor);
    };
    // Committing the text unchanged must give back the very same bytes.
    edit(QString::fromUtf8("Привет"));
    EXPECT_EQ(grid().Text(3, 2), bytes);
    // What windows-1251 cannot hold is substituted, the rest kept.
    edit(QString::fromUtf8("Привет, мир ✓"));
    // Thirteen characters give thirteen bytes, with the check mark turned into a question mark.
    EXPECT_EQ(grid().Text(3, 2), bytes + ", \xEC\xE8\xF0 ?");
}

TEST_F(GridViewTest, HintWrittenBackByTheSinkIsTheToolTipShown)
{
    grid().SetColWidth(2, 120);
    grid().SetHtml(2, 2, "<a href=\"down\">down</a> <a href=\"up\">up</a>");
    grid().SetComment(3, 3, "\xC2\xE2\xE5\xF0\xF5");
    const QPoint up = AnchorPoint(2, 2, "up");
    ASSERT_FALSE(up.isNull());
    // Sent straight to the viewport, because no real mouse rests there. Delivery is synchronous,
    // so the tooltip's text can be read on the next line.
    QHelpEvent help(QEvent::ToolTip, up, viewport()->mapToGlobal(up));
    QApplication::sendEvent(viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Вверх"));
    // No hint over the other anchor; the comment over its cell.
    EXPECT_EQ(view->ToolTipAt(AnchorPoint(2, 2, "down")), QString());
    EXPECT_EQ(view->ToolTipAt(view->CellRect(3, 3).center()), QString::fromUtf8("Вверх"));
    // The tooltip belongs to the whole application and would otherwise outlive this test.
    QToolTip::hideText();
}

TEST_F(GridViewTest, ACutTextIsReadWholeInItsHintAboveTheCellsOwn)
{
    // Too narrow for the texts put into column 2, while column 3 keeps its 90 pixels and "fits" is
    // not cut.
    grid().SetColWidth(2, 30);
    grid().SetHtml(2, 0, "<img src=\"idx:3\"> <b>Tom &amp; Jerry</b>");
    grid().SetText(2, 2, "<b>not bold</b> plain text");
    grid().SetComment(2, 2, "A comment");
    grid().SetText(3, 2, "fits");
    QApplication::processEvents();
    // Without its markup and picture; the comment follows on its own line.
    EXPECT_EQ(view->ToolTipAt(view->CellRect(2, 0).center()), QStringLiteral("Tom & Jerry"));
    EXPECT_EQ(view->ToolTipAt(view->CellRect(2, 2).center()), QStringLiteral("<b>not bold</b> plain text\nA comment"));
    EXPECT_EQ(view->ToolTipAt(view->CellRect(3, 2).center()), QString());
    // Shown as the plain text it is.
    const QPoint point = view->CellRect(2, 2).center();
    QHelpEvent help(QEvent::ToolTip, point, viewport()->mapToGlobal(point));
    QApplication::sendEvent(viewport(), &help);
    // QToolTip takes text that looks like markup for rich text, so the literal tags have to be
    // escaped to appear as typed.
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("&lt;b&gt;not bold"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
    // Wide enough, no text is cut.
    view->FitColumn(2);
    EXPECT_EQ(view->ToolTipAt(view->CellRect(2, 2).center()), QStringLiteral("A comment"));
    // Fitting sets the width in the grid too, not just on the screen.
    EXPECT_EQ(grid().ColWidth(2), view->columnWidth(2));
}

}  // namespace
