// The picture a first reader sees of the program: the boxes example run in
// the main window, its solution page in front with the 3-D view of the load.
// docs/solution-page.png is a copy of the picture it saves.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>

#include "app/platform/application.h"
#include "app/platform/action.h"
#include "app/platform/pager.h"
#include "app/platform/registry.h"
#include "app/platform/timer.h"
#include "app/shell/main_form.h"
#include "app/shell/program_start.h"
#include "app/solution/sol_frame.h"
#include "job/objective.h"
#include "model/item_list.h"
#include "support/clean_settings.h"
#include "support/event_wait.h"
#include "support/scripted_modal.h"

namespace {

using testsupport::ClearSettings;
const std::string kShipped = QUADROVA_PROGRAM_DIR "/lang";
const std::string kBoxes = QUADROVA_PROGRAM_DIR "/examp/en/boxes.q6d";

// Pixels that are neither white nor grey: the boxes' colours.
int ColouredPixels(const QImage& image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60) ++coloured;
        }
    return coloured;
}

TEST(FirstResultPicture, TheBoxesExampleRunShowsItsLoadInTheSolutionPage)
{
    ClearSettings();
    ScriptedModal modal;
    {
        std::unique_ptr<TProgramWindows> windows = CreateProgramWindows();
        TMainForm* form = windows->mainForm.get();
        form->timerInit->SetEnabled(false);
        form->langs.baseFolder = kShipped;
        form->langs.LoadLanguages(kShipped);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form, testsupport::kEventBoundMs));

        form->OpenExample(kBoxes);
        ASSERT_GT(form->job->GetItems()->size(), 0u);
        ASSERT_TRUE(form->actRun->Execute());
        TFrameSol* sol = form->FindFrameSol();
        ASSERT_TRUE(sol);
        ASSERT_TRUE(ProcessEventsUntil([sol] { return sol->GetState() == q6dStateFinished; }, testsupport::kWorkBoundMs));
        sol->pagerSol->SetActivePageIndex(sol->pageSol3dView->PageIndex());
        // The view draws once its page is laid out and its panel made:
        // looked at as events come until it shows the load.
        QImage picture, load;
        const auto shows = [&] {
            picture = form->grab().toImage();
            load = picture.copy(QRect(sol->pnlOpenGL->mapTo(form, QPoint(0, 0)), sol->pnlOpenGL->size()));
            return ColouredPixels(load) > load.width() * load.height() / 20;
        };
        ProcessEventsUntil(shows, testsupport::kEventBoundMs);
        EXPECT_GT(ColouredPixels(load), load.width() * load.height() / 20);
        const QString path = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/first-result.png");
        ASSERT_TRUE(picture.save(path, "PNG"));
        std::cout << "picture: " << path.toStdString() << std::endl;
        EXPECT_TRUE(modal.messages.empty());
    }
    ClearSettings();
}

}  // namespace
