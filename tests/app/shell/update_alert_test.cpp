#include "app/alerts/alert_form.h"
#include "app/alerts/update_check.h"
#include "app/platform/html_label.h"
#include "app/platform/registry.h"
#include "app/shell/main_form.h"
#include "support/scripted_modal.h"
#include "support/version_server.h"

#include <gtest/gtest.h>

// As the program starts: the main window, then the alert window that starts
// the check; the offer reaches the user through the main window's alerts,
// and once the main window is gone a later check still reports safely.
TEST(UpdateAlert, OfferGoesThroughTheMainWindowWhileItExists)
{
    VersionServer server;
    server.body = "#define Q6D_BUILD 104 ";
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(kUpdateKey, true));
        registry.WriteString("Host", server.Address());
    }
    ScriptedModal modal;
    {
        TMainForm form;
        TAlertForm alertForm(form.langs, &form.ilistMain);
        ASSERT_TRUE(RunUntil([&] { return modal.forms.size() == 1; }));
        EXPECT_TRUE(alertForm.HTMLLabelMsg->Html().contains("Update  build: 0104"));
    }
    LangMulti langs;
    langs.emplace_back("en");
    TImageList images;
    TAlertForm alertForm(langs, &images);
    ASSERT_TRUE(RunUntil([&] { return modal.forms.size() == 2; }));
    EXPECT_EQ(server.connections, 2);
}
