/*
 * Runs the text editor action of a real main window with its modal dialog answered by the test,
 * and checks that an edit made while the editor is open shows in the window afterwards. The modal
 * double runs a callback first and then lets its base class record and answer the dialog.
 */
#include <QDialog>
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "app/lang/lang.h"
#include "app/platform/action.h"
#include "app/platform/timer.h"
#include "app/shell/main_form.h"
#include "app/translation/dlg_transl.h"
#include "support/scripted_modal.h"

namespace {

// Answers the editor's window with an edit made while it is open.
class EditingModal : public ScriptedModal {
public:
    std::function<void()> whileOpen;
    int RunForm(QDialog& form) override
    {
        if (whileOpen) whileOpen();
        return ScriptedModal::RunForm(form);
    }
};

TEST(MainFormTexts, TheEditorComesOnItsFirstUseAndItsEditsShowAfterwards)
{
    EditingModal modal;
    TMainForm form;
    // Keeps the start-up tick from running while the test is at work.
    form.timerInit->SetEnabled(false);
    EXPECT_EQ(DlgTransl, nullptr) << "nothing is made before it is asked for";

    // A captioned component of the main window, edited in its language.
    auto own = [&](std::size_t i) {
        TextComponent& c = form.textComponents.Component(i);
        // A component that shows an action is passed over, as its text is not kept under the
        // form's own key.
        return !c.Caption().empty() && !c.HasAction();
    };
    std::size_t index = 0;
    while (index < form.textComponents.ComponentCount() && !own(index)) ++index;
    ASSERT_LT(index, form.textComponents.ComponentCount());
    TextComponent& component = form.textComponents.Component(index);
    modal.whileOpen = [&] {
        ASSERT_NE(DlgTransl, nullptr);
        LangText& lang = form.langs[static_cast<std::size_t>(form.langs.current)];
        // Edits the stored text, not the component; the new caption must arrive there through the
        // action.
        lang.forms[FormKey(form.textComponents.Name())][component.Name()].name = "Edited caption";
    };
    ASSERT_TRUE(form.actTextEdit->Execute());
    ASSERT_EQ(modal.forms.size(), 1u);
    EXPECT_EQ(modal.forms[0], "Text Constans Editor");
    EXPECT_EQ(component.Caption(), "Edited caption");

    TDlgTransl* editor = DlgTransl;
    ASSERT_TRUE(form.actTextEdit->Execute());
    EXPECT_EQ(DlgTransl, editor) << "one editor while the program runs";
    EXPECT_EQ(modal.forms.size(), 2u);
}

}  // namespace
