/*
 * Works the dialog that lists the stored alerts and lets the user change whether each is shown and
 * how it is answered. The alert form writes records under their keys, the settings form turns them
 * into grid rows sorted by key, and OK writes the box and answer of each readable row back. Show
 * queues a step that edits the grid through its driver and then clicks a button. Rows and records
 * stay readable after the window closes, so checks can follow the run. Answers appear as captions
 * from the language and are turned back into codes when written.
 */
#include "app/alerts/alert_set_form.h"

#include "alerts_fixture.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/pager.h"

#include <QPushButton>
#include <QTest>
#include <array>
#include <iostream>

namespace {

class AlertSetFormTest : public AlertsTest {
protected:
    // The settings dialog, worked by a step and closed with OK or Cancel.
    int Show(const std::function<void(TGridDriver&)>& work, QPushButton* TAlertSetForm::*button)
    {
        // Capturing by reference works because Execute runs the step before Show returns.
        runner.steps.push_back([&](QDialog&) {
            work(settings.gridAlertSet->Driver());
            (settings.*button)->click();
            return settings.result();
        });
        return settings.Execute();
    }
    TGrid& Grid() { return settings.gridAlertSet->Grid(); }
    // Row 0 holds the titles, so the texts start at row 1.
    std::vector<std::string> Column(int col)
    {
        std::vector<std::string> texts;
        for (int row = 1; row < Grid().AllRowCount(); ++row) texts.push_back(Grid().Text(col, row));
        return texts;
    }

    // Declared before the settings form and so built first: its constructor enters the button
    // captions that name the answers in the grid.
    TAlertForm alert{langs, &images};
    TAlertSetForm settings{langs, &images};
};

}  // namespace

TEST_F(AlertSetFormTest, WithoutRecordsATitleRowAndOneEmptyRow)
{
    EXPECT_EQ(Show([](TGridDriver&) {}, &TAlertSetForm::ButtonOk), kAnswerOk);
    EXPECT_EQ(runner.forms, std::vector<QString>{"Alerts"});
    EXPECT_EQ(Grid().AllRowCount(), 2);
    EXPECT_EQ(Grid().AllColCount(), 4);
    EXPECT_EQ(Grid().FixedRows(), 1);
    EXPECT_EQ(Grid().FixedCols(), 1);
    for (int col = 0; col < 4; ++col) EXPECT_EQ(Grid().ColWidth(col), (std::array{64, 481, 76, 71}[col]));
    // The empty row stands for no record, which is why records is empty below while the grid has
    // two rows.
    EXPECT_EQ(Column(0), std::vector<std::string>{""});
    const std::vector<std::string> titles = {Grid().Text(0, 0), Grid().Text(1, 0), Grid().Text(2, 0), Grid().Text(3, 0)};
    EXPECT_EQ(titles, (std::vector<std::string>{"No.", "Message", "Don't show", "Answer"}));
    // Opening the dialog adds its column titles to the language.
    EXPECT_EQ(Lang().others["alert_set_form"]["not_show"].name, "Don't show");
    EXPECT_EQ(settings.pageAlerts->Caption(), "Alert");
    EXPECT_TRUE(settings.records.empty());
    EXPECT_TRUE(RecordKeys().isEmpty());
}

TEST_F(AlertSetFormTest, RecordsFillRowsInKeyOrderWithTheirBoxAndAnswer)
{
    // Stored out of order on purpose: the rows must come out as calc_error, can_close, run_2.
    alert.StoreAnswer("run_2", kAnswerYes, "Start anyway?", kAlertYesNo, true);
    alert.StoreAnswer("calc_error", kAnswerOk, "Calculation failed.", kAlertOk, false);
    alert.StoreAnswer("can_close", kAnswerNo, "Save?", kAlertYesNo, true);
    // This text replaces the recorded "Save?" in the grid, while the two keys without a language
    // text show their recorded message.
    Lang().others["alert"]["can_close"].name = "Save the changes?";
    // The language's texts, not the window's, name the answers.
    Lang().forms["AlertFor"]["ButtonNo"].name = "Nein";

    EXPECT_EQ(Show([](TGridDriver&) {}, &TAlertSetForm::ButtonCancel), kAnswerCancel);
    EXPECT_EQ(Grid().AllRowCount(), 4);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Calculation failed.", "Save the changes?", "Start anyway?"}));
    EXPECT_EQ(Column(3), (std::vector<std::string>{"OK", "Nein", "Yes"}));
    std::vector<bool> boxes;
    for (int row = 1; row <= 3; ++row) {
        EXPECT_TRUE(Grid().HasCheckBox(2, row));
        boxes.push_back(Grid().CheckBoxState(2, row));
    }
    EXPECT_EQ(boxes, (std::vector<bool>{false, true, true}));
    ASSERT_EQ(settings.records.size(), 3u);
    EXPECT_EQ(settings.records[0].key, "calc_error");
    // Records follow the rows without the title, so records[1] belongs to grid row 2.
    EXPECT_EQ(settings.records[1].flags, kAlertYesNo);
    EXPECT_EQ(settings.records[2].key, "run_2");

    // Shown again, the grid starts afresh.
    alert.StoreAnswer("about", kAnswerOk, "About", kAlertOk, false);
    Show([](TGridDriver&) {}, &TAlertSetForm::ButtonCancel);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(AlertSetFormTest, AnswerListFollowsTheButtonSetOfTheLastShowing)
{
    struct Case {
        const char* key;
        std::optional<std::int32_t> flags;
        std::vector<std::string> items;
    };
    // The letters in front of the keys make their sorted order that of this array, so row 1 is
    // cases[0]. Unknown flags and missing ones both give an empty list, but the cell still opens
    // as a list.
    const Case cases[] = {
        {"a_ok", kAlertOk, {"OK"}},
        {"b_yes_no", kAlertYesNo, {"Yes", "No"}},
        {"c_yes_no_cancel", kAlertYesNoCancel, {"Yes", "No", "Cancel"}},
        {"d_other", 5, {}},
        {"e_no_flags", std::nullopt, {}},
    };
    for (const Case& c : cases) WriteRecord(c.key, {0, 1, c.flags, "text"});
    Show(
        [&](TGridDriver& driver) {
            for (int row = 1; row <= 5; ++row) {
                const Case& c = cases[row - 1];
                EXPECT_EQ(driver.BeginEdit(3, row), edComboList) << c.key;
                EXPECT_EQ(Grid().ComboItems(), c.items) << c.key;
                driver.CancelEdit();
                // The message column opens as a plain text editor whatever the flags.
                EXPECT_EQ(driver.BeginEdit(1, row), edNormal) << c.key;
                driver.CancelEdit();
            }
        },
        &TAlertSetForm::ButtonCancel);
}

TEST_F(AlertSetFormTest, OkWritesTheBoxAndTheChosenAnswerCancelWritesNothing)
{
    alert.StoreAnswer("can_close", kAnswerNo, "Save?", kAlertYesNo, false);
    const std::optional<AlertRecord> before = ReadRecord("can_close");
    const auto tickAndChooseYes = [](TGridDriver& driver) {
        driver.ClickCheckBox(2, 1);
        // A failure here leaves just the lambda, so Show still clicks its button and the dialog
        // ends. Item 0 of a Yes/No list is Yes.
        ASSERT_EQ(driver.BeginEdit(3, 1), edComboList);
        driver.ChooseItem(0);
    };

    // Cancel comes first, so the OK run below has to start from the stored record again: a tick
    // left over in the grid would be cleared by the second click.
    EXPECT_EQ(Show(tickAndChooseYes, &TAlertSetForm::ButtonCancel), kAnswerCancel);
    EXPECT_EQ(ReadRecord("can_close"), before);

    EXPECT_EQ(Show(tickAndChooseYes, &TAlertSetForm::ButtonOk), kAnswerOk);
    EXPECT_EQ(ReadRecord("can_close"), (AlertRecord{1, kAnswerYes, kAlertYesNo, "Save?"}));
    // Emptied so that the last check sees whether the alert opened a window or answered from the
    // edited record.
    runner.forms.clear();
    EXPECT_EQ(alert.Execute("can_close", "Save?", kAlertYesNo), kAnswerYes);
    EXPECT_TRUE(runner.forms.empty());
}

TEST_F(AlertSetFormTest, EqualCaptionsWriteTheLowerCodeAndUnreadableRowsAreSkipped)
{
    alert.StoreAnswer("question", kAnswerYes, "Go on?", kAlertYesNo, true);
    // OK and Yes now share one caption. The row shows "OK" for the stored Yes, and writing looks
    // the caption up again and finds code 1 before 6, so even an untouched row changes its record.
    Lang().forms["AlertFor"]["ButtonYes"].name = "OK";
    // A record whose key cannot be opened: listed blank, without a box.
    QSettings(TRegistry().FileName(), QSettings::IniFormat).setValue("Software/quadrova-solo/Alerts/broken/Value",
                                                                     "dword:6");

    EXPECT_EQ(Show([](TGridDriver&) {}, &TAlertSetForm::ButtonOk), kAnswerOk);
    // The unreadable key sorts first and takes row 1 without a number, yet it is counted, so the
    // next row is 2.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"", "2"}));
    EXPECT_FALSE(Grid().HasCheckBox(2, 1));
    EXPECT_EQ(settings.records[0].flags, std::nullopt);
    EXPECT_EQ(Grid().Text(3, 2), "OK");
    EXPECT_EQ(ReadRecord("question")->value, kAnswerOk);
    EXPECT_EQ(settings.AnswerByName("Cancel"), kAnswerCancel);
    // A caption that matches no answer gives 0, the value for no answer.
    EXPECT_EQ(settings.AnswerByName("Maybe"), 0);
}

TEST_F(AlertSetFormTest, PictureWithThreeRecords)
{
    alert.StoreAnswer("can_close", kAnswerYes, "Do you want to save the changes you've made to this document?",
                      kAlertYesNo, true);
    alert.StoreAnswer("can_overwrite", kAnswerNo, "The file already exists. Overwrite it?", kAlertYesNo, false);
    alert.StoreAnswer("show_examp", kAnswerOk, "Do you want load some examples?", kAlertOk, true);
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/alert-settings.png");
    bool saved = false;
    runner.steps.push_back([&](QDialog&) {
        settings.show();
        if (QTest::qWaitForWindowExposed(&settings)) saved = settings.grab().save(path, "PNG");
        // Clicked whether or not the picture was taken, so the dialog ends in both cases and the
        // check on saved reports a failure.
        settings.ButtonCancel->click();
        return settings.result();
    });
    settings.Execute();
    ASSERT_TRUE(saved);
    std::cout << "alert settings picture: " << path.toStdString() << std::endl;
    EXPECT_EQ(QImage(path).size(), settings.size());
}
