/*
 * Runs the alert dialog without a user: the fixture's runner takes a queued step for each window
 * opened, and the step's return value becomes the dialog's result. The cases follow an alert from
 * its key, text and button flags to the answer returned and the record stored under the key. A
 * stored record with a ticked box and an answer makes the next alert with that key return without
 * a window. Other cases check the language texts, the layout computed from the measured message,
 * and the buttons and icon chosen by the flags.
 */
#include "app/alerts/alert_form.h"

#include "alerts_fixture.h"
#include "app/platform/html_label.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <iostream>

namespace {

using AlertFormTest = AlertsTest;

// Drawn at the size of the form's icon label, so the image can be compared pixel for pixel with
// what the label holds.
QImage StandardIcon(const TAlertForm& form, QStyle::StandardPixmap which)
{
    return form.style()->standardIcon(which).pixmap(form.imageIcon->size()).toImage();
}

}  // namespace

TEST_F(AlertFormTest, EmptyKeyShowsNoCheckBoxAndKeepsNoRecord)
{
    TAlertForm form(langs, &images);
    bool boxHidden = false;
    runner.steps.push_back([&](QDialog&) {
        // isHidden() tells whether the box itself was hidden. isVisible() would also be false just
        // because the dialog is not on screen.
        boxHidden = form.CheckBoxShow->isHidden();
        return 1;
    });
    EXPECT_EQ(form.Execute("", "Plain message", kAlertOk), 1);
    EXPECT_TRUE(boxHidden);
    EXPECT_EQ(runner.forms.size(), 1u);
    EXPECT_TRUE(RecordKeys().isEmpty());
    // The language gets no entry for an empty key, whereas an unknown key that is not empty adds
    // one.
    EXPECT_EQ(Lang().others.Find("alert"), nullptr);
}

TEST_F(AlertFormTest, KeyedAlertRecordsAnswerCodeCallersTextAndBox)
{
    struct Case {
        std::int32_t flags;
        int answer;
        bool tick;
        std::string text;
        QString msg;
    };
    const Case cases[] = {
        {kAlertYesNo, kAnswerYes, false, "Save\nchanges?", "Save\nchanges?"},
        {kAlertYesNoCancel, kAnswerNo, true, "Overwrite?", "Overwrite?"},
        // The record holds the text as the screen shows it.
        {kAlertOk, kAnswerOk, true, "\xcf\xf0\xe8\xec\xe5\xf0", QString::fromUtf8("Пример")},
    };
    TAlertForm form(langs, &images);
    for (const Case& c : cases) {
        bool boxShownClear = false;
        runner.steps.push_back([&](QDialog& dialog) {
            // Read before the answer step ticks the box. The third case follows a ticked one, so
            // this also shows that the box is cleared for each alert.
            boxShownClear = !form.CheckBoxShow->isHidden() && !form.CheckBoxShow->isChecked();
            return Answer(c.answer, c.tick)(dialog);
        });
        EXPECT_EQ(form.Execute("can_close", c.text, c.flags), c.answer);
        EXPECT_TRUE(boxShownClear);
        EXPECT_EQ(ReadRecord("can_close"), (AlertRecord{c.tick ? 1 : 0, c.answer, c.flags, c.msg})) << c.text;
        // A ticked answer would answer the next case itself.
        WriteRecord("can_close", {0, {}, {}, {}});
    }
}

TEST_F(AlertFormTest, RememberedAnswerNeedsTheBoxAndAnAnswer)
{
    struct Case {
        AlertRecord stored;
        int expected;
        bool shown;
    };
    // Here 6 is Yes, 7 is No and 4 is the Yes/No set. Just the first record has both a ticked box
    // and an answer; an answer of 0 or a missing box state opens the window, where the step
    // answers No.
    const Case cases[] = {
        {{1, 6, 4, "old"}, 6, false},
        {{1, 0, 4, "old"}, 7, true},
        {{0, 6, 4, "old"}, 7, true},
        {{{}, 6, 4, "old"}, 7, true},
    };
    TAlertForm form(langs, &images);
    for (const Case& c : cases) {
        ClearSettings();
        WriteRecord("can_overwrite", c.stored);
        runner.forms.clear();
        // Assigned rather than appended, because the first case opens no window and leaves its
        // step unused.
        runner.steps = {Answer(kAnswerNo)};
        EXPECT_EQ(form.Execute("can_overwrite", "new", kAlertYesNo), c.expected);
        EXPECT_EQ(runner.forms.size(), c.shown ? 1u : 0u);
        // An alert that was shown replaces the whole record, its text included, while one answered
        // from the record leaves "old" in place.
        const AlertRecord rewritten{0, 7, 4, "new"};
        EXPECT_EQ(ReadRecord("can_overwrite"), c.shown ? rewritten : c.stored);
    }
}

TEST_F(AlertFormTest, ClearBoxKeepsAskingTickedBoxAnswersUnseen)
{
    TAlertForm form(langs, &images);
    // Two steps serve three calls: the third must take its Yes from the record, since an alert
    // without a step would answer Cancel.
    runner.steps = {Answer(kAnswerNo), Answer(kAnswerYes, true)};
    EXPECT_EQ(form.Execute("can_close", "Save?", kAlertYesNo), kAnswerNo);
    EXPECT_EQ(ReadRecord("can_close")->isShow, 0);
    EXPECT_EQ(form.Execute("can_close", "Save?", kAlertYesNo), kAnswerYes);
    EXPECT_EQ(ReadRecord("can_close")->isShow, 1);
    EXPECT_EQ(form.Execute("can_close", "Save?", kAlertYesNo), kAnswerYes);
    EXPECT_EQ(runner.forms.size(), 2u);

    // Storing and reading an answer directly opens no window, so the count of forms stays at 2.
    form.StoreAnswer("show_examp", kAnswerOk, "Do you want load some examples?", kAlertOk, true);
    EXPECT_EQ(ReadRecord("show_examp"), (AlertRecord{1, 1, 0, "Do you want load some examples?"}));
    EXPECT_EQ(form.ReadAnswer("show_examp"), kAnswerOk);
    // 0 means that no answer is stored, and it is the same value that makes a ticked record ask
    // again.
    EXPECT_EQ(form.ReadAnswer("never_shown"), 0);
    EXPECT_EQ(runner.forms.size(), 2u);
}

TEST_F(AlertFormTest, ClosedOkAlertAnswersAndRecordsCancel)
{
    TAlertForm form(langs, &images);
    // No step is queued, which the runner treats as the window being closed.
    EXPECT_EQ(form.Execute("calc_error", "Failed.", kAlertOk), kAnswerCancel);
    EXPECT_EQ(ReadRecord("calc_error")->value, kAnswerCancel);
}

// A closed Yes/No question would pass for an answer its caller acts on.
TEST_F(AlertFormTest, OnlyAYesNoAlertHasNoCloseBoxAndIgnoresEscape)
{
    // The flag tells whether the window may be closed without choosing a button.
    const std::pair<std::int32_t, bool> cases[] = {{kAlertOk, true}, {kAlertYesNoCancel, true}, {kAlertYesNo, false}};
    TAlertForm form(langs, &images);
    for (const auto& [flags, closable] : cases) {
        bool closeBox = false;
        bool openAfterEscape = false;
        bool openAfterClose = false;
        runner.steps = {[&](QDialog&) {
            closeBox = form.windowFlags().testFlag(Qt::WindowCloseButtonHint);
            // Wipes the result of the case before, so the value returned comes from this window's
            // key, close or click.
            form.setResult(-1);
            form.show();
            QTest::keyClick(&form, Qt::Key_Escape);
            openAfterEscape = form.isVisible();
            // With a closable set Escape has already hidden the window. With Yes/No it is still
            // open here and has to refuse this request too.
            form.close();
            openAfterClose = form.isVisible();
            // The Yes/No window has survived both attempts, and a button is the way left to end
            // it; this click gives the kAnswerYes expected below.
            if (form.isVisible()) form.ButtonYes->click();
            return form.result();
        }};
        EXPECT_EQ(form.Execute("", "Sure?", flags), closable ? kAnswerCancel : kAnswerYes) << flags;
        EXPECT_EQ(closeBox, closable) << flags;
        EXPECT_EQ(openAfterEscape, !closable) << flags;
        EXPECT_EQ(openAfterClose, !closable) << flags;
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(AlertFormTest, LanguageTextWinsAndLineBreaksBecomeBreakTags)
{
    TAlertForm form(langs, &images);
    // The language's text is what the window shows, but the record keeps the caller's, with its
    // own wording.
    Lang().others["alert"]["can_close"].name = "Stored\ntext";
    form.Execute("can_close", "Caller's text", kAlertYesNo);
    EXPECT_EQ(form.HTMLLabelMsg->Html(), "Stored<br/>text");
    EXPECT_EQ(ReadRecord("can_close")->msg, "Caller's text");

    // A key the language lacks gets an entry with an empty name. The caller's text is shown but
    // not copied into it.
    form.Execute("new_key", "Caller's text", kAlertOk);
    EXPECT_EQ(form.HTMLLabelMsg->Html(), "Caller's text");
    const TextElement* added = Lang().others["alert"].Find("new_key");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name, "");

    // Each line break becomes one tag, so two in a row leave an empty line.
    const std::pair<const char*, const char*> breaks[] = {
        {"a\nb", "a<br/>b"}, {"a\n\nb", "a<br/><br/>b"}, {"no break", "no break"}};
    for (const auto& [text, html] : breaks) {
        form.Execute("", text, kAlertOk);
        EXPECT_EQ(form.HTMLLabelMsg->Html(), html);
    }
}

TEST_F(AlertFormTest, LayoutFollowsTheMeasuredMessage)
{
    TAlertForm form(langs, &images);
    const int checkHeight = form.CheckBoxShow->height();
    const int buttonHeight = form.ButtonOk->height();
    ASSERT_EQ(checkHeight, 22);

    // A short line: the least width, the check box at its least top.
    form.Execute("", "Short", kAlertOk);
    // 204 is the least width of 300 less the 84 to the left of the text and the 12 to its right. A
    // wider text would stretch the window and the 300 below would not hold.
    ASSERT_LT(form.HTMLLabelMsg->TextSize().width(), 204);
    EXPECT_EQ(form.width(), 300);
    EXPECT_EQ(form.CheckBoxShow->y(), 70);
    EXPECT_EQ(form.ButtonOk->y(), 70 + checkHeight + 8);
    EXPECT_EQ(form.height(), 70 + checkHeight + 8 + buttonHeight + 12);

    // Four long lines push the box down and the window wide.
    const std::string tall =
        "A message line that is a good deal wider than the window\nsecond\nthird\nfourth";
    // The empty key hides the check box and the other shows it, yet the layout must be the same: a
    // hidden box keeps its place.
    for (const char* key : {"", "tall"}) {
        form.Execute(key, tall, kAlertYesNo);
        const QSize text = form.HTMLLabelMsg->TextSize();
        // The text has to be taller than 42 and wider than 204, or the least top of 70 and the
        // least width of 300 would hide the formulas under test.
        ASSERT_GT(16 + text.height() + 12, 70);
        ASSERT_GT(84 + text.width() + 12, 300);
        EXPECT_EQ(form.HTMLLabelMsg->geometry(), QRect(84, 16, text.width(), text.height())) << key;
        EXPECT_EQ(form.CheckBoxShow->y(), 16 + text.height() + 12) << key;
        EXPECT_EQ(form.width(), 84 + text.width() + 12) << key;
        // The buttons that are hidden for this set are moved to the same row as well.
        for (const QPushButton* button : {form.ButtonOk, form.ButtonYes, form.ButtonNo, form.ButtonCancel})
            EXPECT_EQ(button->y(), form.CheckBoxShow->y() + checkHeight + 8) << key;
        EXPECT_EQ(form.height(), form.ButtonOk->y() + buttonHeight + 12) << key;
    }
}

TEST_F(AlertFormTest, ButtonsAndIconFollowTheButtonSet)
{
    struct Case {
        std::int32_t flags;
        std::vector<QPushButton*> shown;
        QStyle::StandardPixmap icon;
    };
    // Built before the cases, as they hold pointers to its buttons.
    TAlertForm form(langs, &images);
    const Case cases[] = {
        {kAlertOk, {form.ButtonOk}, QStyle::SP_MessageBoxWarning},
        {kAlertYesNoCancel, {form.ButtonYes, form.ButtonNo, form.ButtonCancel}, QStyle::SP_MessageBoxQuestion},
        {kAlertOk, {form.ButtonOk}, QStyle::SP_MessageBoxWarning},
        {kAlertYesNo, {form.ButtonYes, form.ButtonNo}, QStyle::SP_MessageBoxQuestion},
        // No buttons, and the icon of the alert before.
        {9, {}, QStyle::SP_MessageBoxQuestion},
    };
    // If the style drew both icons alike, the icon checks below would prove nothing.
    ASSERT_NE(StandardIcon(form, QStyle::SP_MessageBoxWarning), StandardIcon(form, QStyle::SP_MessageBoxQuestion));
    for (const Case& c : cases) {
        form.Execute("", "Which buttons?", c.flags);
        // The centres of the shown buttons split the width into equal parts: at a width of 300,
        // three buttons have a step of 75 and stand at 75, 150 and 225. With no button the divisor
        // is 1.
        const int step = form.width() / (static_cast<int>(c.shown.size()) + 1);
        int at = 0;
        for (QPushButton* button : {form.ButtonOk, form.ButtonYes, form.ButtonNo, form.ButtonCancel}) {
            const bool shown = std::find(c.shown.begin(), c.shown.end(), button) != c.shown.end();
            EXPECT_EQ(!button->isHidden(), shown) << c.flags << " " << button->objectName().toStdString();
            if (shown) {
                // Hidden buttons do not advance the count, so they leave no gap in the row.
                EXPECT_EQ(button->x(), ++at * step - button->width() / 2) << c.flags;
            }
        }
        EXPECT_EQ(form.imageIcon->pixmap().toImage(), StandardIcon(form, c.icon)) << c.flags;
    }
    // One button stands in the middle.
    form.Execute("", "Centred", kAlertOk);
    EXPECT_EQ(form.ButtonOk->x(), form.width() / 2 - form.ButtonOk->width() / 2);
}

TEST_F(AlertFormTest, DesignCaptionsEnterAnEmptyLanguageOnly)
{
    // Set before the form is built, since its constructor enters the design captions and must
    // leave a name that is already there.
    Lang().forms["AlertFor"]["ButtonYes"].name = "Ja";
    TAlertForm form(langs, &images);
    TextContainer& texts = Lang().forms["AlertFor"];
    EXPECT_EQ(texts["ButtonOk"].name, "OK");
    EXPECT_EQ(texts["ButtonYes"].name, "Ja");
    EXPECT_EQ(texts["ButtonNo"].name, "No");
    EXPECT_EQ(texts["ButtonCancel"].name, "Cancel");
    EXPECT_EQ(texts["CheckBoxShow"].name, "don't show this message again");
    // The constructor also makes the form reachable through the global pointer.
    EXPECT_EQ(AlertForm, &form);
}

TEST_F(AlertFormTest, PictureOfAThreeLineQuestion)
{
    TAlertForm form(langs, &images);
    const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/alert-window.png");
    bool saved = false;
    runner.steps = {[&](QDialog&) {
        form.show();
        // If the window never appears, saved stays false and the test stops before it opens the
        // picture.
        if (!QTest::qWaitForWindowExposed(&form)) return 0;
        saved = form.grab().save(path, "PNG");
        form.ButtonNo->click();
        return form.result();
    }};
    EXPECT_EQ(form.Execute("can_overwrite",
                           "The file already exists.\nDo you want to <b>overwrite</b> it?\nIts contents will be lost.",
                           kAlertYesNo),
              kAnswerNo);
    ASSERT_TRUE(saved);
    std::cout << "alert window picture: " << path.toStdString() << std::endl;
    const QImage picture(path);
    // The picture is measured in device pixels and the form in logical ones, so the sizes agree at
    // a scale factor of 1.
    EXPECT_EQ(picture.size(), form.size());
}
