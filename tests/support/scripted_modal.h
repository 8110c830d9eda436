#pragma once
// A modal runner for tests: records every question and answers from a
// script, so no dialog ever waits for a user. Installed for its lifetime.
#include "app/platform/modal.h"

#include <QDialog>
#include <QMessageBox>
#include <QPrinter>
#include <deque>
#include <functional>
#include <vector>

// A confirmed print dialog: the range chosen (none for every page) and the
// PDF file the printer then writes.
struct ScriptedPrint {
    std::optional<std::pair<int, int>> range;
    QString pdfFile;
};

class ScriptedModal : public TModalRunner {
public:
    ScriptedModal() { SetModalRunner(this); }
    ~ScriptedModal() override { SetModalRunner(nullptr); }

    std::vector<TMessageRequest> messages;
    std::vector<TFileRequest> files;
    std::vector<QString> forms;
    std::vector<QColor> colours;
    std::vector<TPrintRequest> prints;

    std::deque<TMsgAnswer> messageAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<int> formAnswers;
    std::deque<std::optional<QColor>> colourAnswers;
    std::deque<std::optional<ScriptedPrint>> printAnswers;

    int RunForm(QDialog& form) override
    {
        forms.push_back(form.windowTitle());
        return Next(formAnswers, int(QDialog::Rejected));
    }
    // Whether each message box is also built and painted as the screen
    // would show it, to see what showing it does.
    bool paintMessages = false;

    TMsgAnswer Message(QWidget*, const TMessageRequest& request) override
    {
        messages.push_back(request);
        if (paintMessages) {
            QMessageBox box;
            SetUpMessageBox(box, request);
            box.show();
            box.grab();
            box.hide();
        }
        return Next(messageAnswers, TMsgAnswer::Cancel);
    }
    std::optional<QString> File(QWidget*, const TFileRequest& request) override
    {
        files.push_back(request);
        return Next(fileAnswers, std::optional<QString>());
    }
    std::optional<QColor> Colour(QWidget*, const QColor& initial) override
    {
        colours.push_back(initial);
        return Next(colourAnswers, std::optional<QColor>());
    }
    std::optional<TPrintChoice> Print(QWidget*, const TPrintRequest& request) override
    {
        prints.push_back(request);
        const std::optional<ScriptedPrint> answer = Next(printAnswers, std::optional<ScriptedPrint>());
        if (!answer) return std::nullopt;
        if (request.printer) {
            request.printer->setOutputFormat(QPrinter::PdfFormat);
            request.printer->setOutputFileName(answer->pdfFile);
        }
        return TPrintChoice{answer->range};
    }

private:
// gcc's optimiser takes the moved-from optional<QString> for uninitialised.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    template <typename T>
    static T Next(std::deque<T>& answers, T fallback)
    {
        if (answers.empty()) return fallback;
        T answer(std::move(answers.front()));
        answers.pop_front();
        return answer;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
};

// Each form is handed to the next step, which may look at it and work it and
// returns its modal result; a form without a step is rejected.
class StepRunner : public ScriptedModal {
public:
    using Step = std::function<int(QDialog&)>;
    std::deque<Step> steps;

    int RunForm(QDialog& form) override
    {
        forms.push_back(form.windowTitle());
        if (steps.empty()) return QDialog::Rejected;
        const Step step = std::move(steps.front());
        steps.pop_front();
        return step(form);
    }
};
