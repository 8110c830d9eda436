#pragma once
// A modal runner for tests: records every question and answers from a
// script, so no dialog ever waits for a user. Installed for its lifetime.
#include "app/platform/modal.h"

#include <QDialog>
#include <deque>
#include <vector>

class ScriptedModal : public TModalRunner {
public:
    ScriptedModal() { SetModalRunner(this); }
    ~ScriptedModal() override { SetModalRunner(nullptr); }

    std::vector<TMessageRequest> messages;
    std::vector<TFileRequest> files;
    std::vector<QString> forms;
    std::vector<QColor> colours;

    std::deque<TMsgAnswer> messageAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<int> formAnswers;
    std::deque<std::optional<QColor>> colourAnswers;

    int RunForm(QDialog& form) override
    {
        forms.push_back(form.windowTitle());
        return Next(formAnswers, int(QDialog::Rejected));
    }
    TMsgAnswer Message(QWidget*, const TMessageRequest& request) override
    {
        messages.push_back(request);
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
