// The main window's keyed alerts and message boxes: the texts they take from
// the language and leave in it, the boxes they show through the modal seam,
// and the pre-calculation findings of the real job through the real alert
// window.
#include "app/shell/main_form.h"

#include "app/alerts/alert_form.h"
#include "app/platform/grid/grid_view.h"
#include "app/platform/registry.h"
#include "job/solution.h"
#include "model/axles.h"
#include "model/item_impl.h"
#include "model/vehicle_kind.h"
#include "app/shell/grid_mng_maker.h"
#include "support/clean_settings.h"
#include "support/scripted_modal.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace KESL::Q6D;
using testsupport::ClearSettings;
using testsupport::CleanSettings;

// A manager whose rows are correct or not as the test says.
class CheckedMng : public PlainGridMng {
public:
    using PlainGridMng::PlainGridMng;
    // Read each time the form checks its tables, so a test can change it after the form has been
    // made.
    bool correct = true;
    bool IsCorrect() override { return correct; }
};

// Makes managers that a test can turn incorrect and keeps a typed pointer to each. The pointers
// are set while the form is being constructed.
class CheckedMaker : public GridMngMaker {
public:
    GridMng* MakeItems(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return items = new CheckedMng(host, job, grid, panel, "Items", GridMng::kMaskItm, "Items");
    }
    GridMng* MakeVehicles(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return vehicles = new CheckedMng(host, job, grid, panel, "Vehicles", GridMng::kMaskVeh, "Vehicles");
    }
    GridMng* MakeAlg(IGridHost& host, Ptr<Objective> job, TGrid& grid, IGridPanel* panel) override
    {
        return alg = new CheckedMng(host, job, grid, panel, "AlgSettings", GridMng::kMaskAlg, "AlgSettings");
    }
    CheckedMng* items = nullptr;
    CheckedMng* vehicles = nullptr;
    CheckedMng* alg = nullptr;
};

// A window over grids that hold nothing, its alert window, and a seam that
// answers every box and form; no settings before or after.
class AlertsTest : public ::testing::Test {
protected:
    // Looks up without creating, unlike the index operator the tests use for setting texts. A null
    // result therefore shows that the form added no such element.
    TextElement* Find(const char* container, const std::string& key)
    {
        TextContainer* found = Lang().others.Find(container);
        return found ? found->Find(key) : nullptr;
    }
    // Fetched anew on each call, so changes made here reach the same language object that the form
    // reads its texts from.
    LangText& Lang() { return *CurrentLanguage(form.langs); }
    // The button set an answered alert was shown with, from its record.
    static std::optional<std::int32_t> ShownFlags(const std::string& key)
    {
        TRegistry registry;
        // The false keeps the key from being created, so the lookup leaves no record behind and a
        // missing record gives an empty optional.
        if (!registry.OpenKey(AlertRecordKey(key), false)) return std::nullopt;
        return registry.ReadInteger("Flags");
    }

    // The order of these members matters. The settings are cleaned before the form can read them
    // and again after it is destroyed, the modal seam is in place before a box can open, and the
    // alert window comes last because it uses the form's languages and image list.
    CleanSettings clean;
    ScriptedModal modal;
    CheckedMaker maker;
    TMainForm form{nullptr, &maker};
    TAlertForm alerts{form.langs, &form.ilistMain};
};

TEST_F(AlertsTest, FileErrorsShowTheirKeyedTextInAnInformationBox)
{
    struct Case {
        KESL::Char code;
        bool shown;
        std::string key;
        QString text;
    };
    // The key is "io" and the code padded with zeros to three places, so 3 gives "io003" and -9
    // gives "io-09". Zero, -5 and -8 show nothing, and codes without a text of their own share the
    // general one under separate keys.
    const Case cases[] = {
        {0, false, "", ""},
        {-5, false, "", ""},
        {-8, false, "", ""},
        {1, true, "io001", "Unsupported format of file."},
        {3, true, "io003", "Can't open file."},
        {5, true, "io005", "Incorrect data for saving."},
        {6, true, "io006", "The file is damaged: it is cut short or not well-formed."},
        // The sign stays inside the three places.
        {-9, true, "io-09", "Error of input/output."},
        {8, true, "io008", "Error of input/output."},
        {42, true, "io042", "Error of input/output."},
    };
    for (const Case& c : cases) {
        modal.messages.clear();
        // The code is converted to int for the failure message, since a character type would be
        // printed as a character.
        EXPECT_EQ(form.ShowFileError(c.code), c.shown) << int(c.code);
        if (!c.shown) {
            EXPECT_TRUE(modal.messages.empty()) << int(c.code);
            continue;
        }
        // Fatal, because the next line takes the first element.
        ASSERT_EQ(modal.messages.size(), 1u) << int(c.code);
        const TMessageRequest& box = modal.messages[0];
        EXPECT_EQ(box.caption, QString("Error"));
        EXPECT_EQ(box.text, c.text) << int(c.code);
        EXPECT_EQ(box.icon, TMsgIcon::Information);
        EXPECT_EQ(box.buttons, TMsgButtons::Ok);
        // The language carries the default from now on.
        const TextElement* element = Find("alert", c.key);
        ASSERT_TRUE(element) << c.key;
        EXPECT_EQ(element->name, c.text.toStdString());
    }

    // The language's own text replaces the default.
    Lang().others["alert"]["io003"].name = "Die Datei ist nicht lesbar.";
    modal.messages.clear();
    EXPECT_TRUE(form.ShowFileError(kStreamCannotOpen));
    ASSERT_EQ(modal.messages.size(), 1u);
    EXPECT_EQ(modal.messages[0].text, QString("Die Datei ist nicht lesbar."));
}

TEST_F(AlertsTest, AnIncorrectTableStopsTheActionWithItsErrorBox)
{
    // The result is true when the action has to stop, so correct tables give false and no box.
    EXPECT_FALSE(form.CheckTables());
    EXPECT_TRUE(modal.messages.empty());

    // The pallet grid and panel have no manager and are passed over.
    ASSERT_EQ(form.gridMngs.at(form.gridPal), nullptr);
    maker.items->correct = false;
    EXPECT_TRUE(form.CheckTables());
    ASSERT_EQ(modal.messages.size(), 1u);
    const std::string text = "Action is impossible. Some table has incorrect input data, please corret errors.";
    EXPECT_EQ(modal.messages[0].caption, QString("Error"));
    EXPECT_EQ(modal.messages[0].text.toStdString(), text);
    EXPECT_EQ(modal.messages[0].icon, TMsgIcon::Error);
    EXPECT_EQ(modal.messages[0].buttons, TMsgButtons::Ok);
    // The text shown has also become the language's entry, as with the file errors.
    ASSERT_TRUE(Find("alert", "table_error"));
    EXPECT_EQ(Find("alert", "table_error")->name, text);
}

TEST_F(AlertsTest, TheCalculationErrorNamesTheConfiguredAddress)
{
    // The empty string stands for no configured address and has to come first, because the address
    // written in the second round stays in the settings.
    for (const std::string& address : {std::string(), std::string("help@loads.example.org")}) {
        if (!address.empty()) {
            TRegistry registry;
            // The true creates the key, which does not exist after the cleaning.
            registry.OpenKey(QString(TRegistry::kProductKey) + "\\Support", true);
            registry.WriteString("Mail", QString::fromStdString(address));
        }
        const std::string expected = address.empty() ? TMainForm::kSupportAddress : address;
        // The first round left its text in the language. Clearing it makes the second round start
        // from the default again.
        if (TextElement* element = Find("alert", "calc_error")) element->name.clear();
        modal.messages.clear();
        form.ShowCalcError();
        ASSERT_EQ(modal.messages.size(), 1u);
        const TMessageRequest& box = modal.messages[0];
        EXPECT_EQ(box.caption, QString("Error"));
        EXPECT_EQ(box.icon, TMsgIcon::Error);
        EXPECT_TRUE(box.text.startsWith("Result of calculation is incorrent. It is internal error of program.\n"))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QString::fromStdString(expected))) << box.text.toStdString();
        // The language keeps the text with the address's place in it.
        const std::string kept = Find("alert", "calc_error")->name;
        // The stored text keeps its placeholder and the address is filled in only for display. If
        // the filled text were stored, a later change of the address would have no effect.
        EXPECT_NE(kept.find("%s"), std::string::npos) << kept;
        EXPECT_EQ(QString::fromStdString(kept).replace("%s", QString::fromStdString(expected)), box.text);
    }
    // A language's own text: the address in its place, or none at all.
    for (const auto& [own, shown] : {std::pair{"Wrong result; write to %s.", "Wrong result; write to "},
                                     std::pair{"Wrong result.", "Wrong result."}}) {
        // The second text has no placeholder, so there is nowhere to put the address and the text
        // has to be shown without it.
        Find("alert", "calc_error")->name = own;
        modal.messages.clear();
        form.ShowCalcError();
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_TRUE(modal.messages[0].text.startsWith(QString::fromUtf8(shown))) << modal.messages[0].text.toStdString();
        EXPECT_FALSE(modal.messages[0].text.contains("%s"));
    }
}

TEST_F(AlertsTest, RunFindingsOfTheJobBecomeAlerts)
{
    // A reference to the form's own job, so items and vehicles put in here are what ShowRunAlerts
    // examines.
    const Ptr<Objective>& job = form.job;
    auto lorry = [] {
        Ptr<IVehicle> vehicle = MakeVehicle(kKindLorry, Ptr<IVehicle>());
        vehicle->SetQuantity(1);
        // The cast to a reference throws if the vehicle has no axles, so a wrong kind fails here
        // and not later in the checks. The axle value is what sets the lorry apart from the
        // container as far as the alert is concerned.
        dynamic_cast<IVehAxles&>(*vehicle).SetFrontAxleTon(5000.0);
        return vehicle;
    };
    const std::string ask = "It is impossible to take care about axles and make compactization of items.\n"
                            "Items will not be compatized.\nDo you want continue calculation?";
    struct Case {
        const char* what;
        bool withTask;
        // The answer the alert window gets, none when it must not open;
        // a remembered answer is stored first.
        std::optional<int> answer;
        std::optional<int> remembered;
        // The expected result of ShowRunAlerts: true when the calculation must not go on.
        bool stops;
        std::string key;
        std::int32_t flags;
    };
    // Without items the run stops whatever the answer, while the question about axles stops it
    // only on No. A remembered answer counts like a given one but opens no window.
    const Case cases[] = {
        {"no items", false, kAnswerOk, {}, true, "run_no_items", kAlertOk},
        {"no items, silenced", false, {}, kAnswerOk, true, "run_no_items", kAlertOk},
        {"items and vehicles", true, {}, {}, false, "", 0},
        {"axles against compaction, Yes", true, kAnswerYes, {}, false, "run_compact_vs_axles", kAlertYesNo},
        {"axles against compaction, No", true, kAnswerNo, {}, true, "run_compact_vs_axles", kAlertYesNo},
        {"axles against compaction, No kept", true, {}, kAnswerNo, true, "run_compact_vs_axles", kAlertYesNo},
    };
    for (const Case& c : cases) {
        // Each case starts without remembered answers, since one kept from an earlier case would
        // silence the window of a later one.
        ClearSettings();
        modal.forms.clear();
        job->GetItems()->Clear();
        job->GetVehicles()->Clear();
        if (c.withTask) {
            job->GetItems()->push_back(Ptr<IItem>(new Item3dImpl("box", 400, 300, 200, 3, 0x112233, 2.5)));
            // An empty key marks the case without a finding, which gets a container. The other
            // cases with a task get the lorry, whose axles lead to the question.
            if (c.key.empty()) {
                Ptr<IVehicle> container = MakeVehicle(kKindContainer, Ptr<IVehicle>());
                container->SetQuantity(1);
                job->GetVehicles()->push_back(container);
            } else {
                job->GetVehicles()->push_back(lorry());
            }
        }
        // Stored through a separate alert window. It reaches the form through the settings, where
        // the records are kept.
        if (c.remembered) alerts.StoreAnswer(c.key, *c.remembered, "kept", c.flags, true);
        // An answer is queued only when a window is expected, so that none is left over for the
        // next case.
        if (c.answer) modal.formAnswers.push_back(*c.answer);

        // The solution is empty because these findings are made before there is a result.
        EXPECT_EQ(form.ShowRunAlerts(Ptr<Solution>()), c.stops) << c.what;
        EXPECT_EQ(modal.forms.size(), c.answer ? 1u : 0u) << c.what;
        if (c.answer) {
            EXPECT_EQ(ShownFlags(c.key), c.flags) << c.what;
        }
        if (!c.key.empty()) {
            // The check's text entered the empty element.
            ASSERT_TRUE(Find("alert", c.key)) << c.what;
            EXPECT_EQ(Find("alert", c.key)->name,
                      c.key == "run_no_items" ? "No avalible items for calculation." : ask)
                << c.what;
        }
    }

    // A text of the language is kept, and it is what the window shows.
    ClearSettings();
    modal.forms.clear();
    // The element already holds the default from the cases above. This text must survive the run
    // and also be the one recorded as shown.
    Lang().others["alert"]["run_compact_vs_axles"].name = "Achslasten oder Verdichtung?";
    modal.formAnswers.push_back(kAnswerYes);
    EXPECT_FALSE(form.ShowRunAlerts(Ptr<Solution>()));
    EXPECT_EQ(Find("alert", "run_compact_vs_axles")->name, "Achslasten oder Verdichtung?");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(AlertRecordKey("run_compact_vs_axles"), false));
    EXPECT_EQ(registry.ReadString("Msg"), QString("Achslasten oder Verdichtung?"));
}

TEST_F(AlertsTest, KeyedAlertsKeepAnswersButNeverTheirDefaultText)
{
    // A key the program's alerts do not hold: its caller's text stays out
    // of the language.
    const std::string key = "unlisted_question";
    const std::string text = "Go on?";
    modal.formAnswers.push_back(kAnswerNo);
    EXPECT_EQ(form.ShowAlert(key, text, kAlertYesNo), kAnswerNo);
    EXPECT_EQ(modal.forms.size(), 1u);
    EXPECT_EQ(ShownFlags(key), kAlertYesNo);
    ASSERT_TRUE(Find("alert", key));
    // The lookup has created an element for the key but left its name empty, in contrast to the
    // keyed texts of the file errors.
    EXPECT_EQ(Find("alert", key)->name, "");

    // Remembered: answered without a window.
    alerts.StoreAnswer(key, kAnswerNo, text, kAlertYesNo, true);
    EXPECT_EQ(form.ShowAlert(key, text, kAlertYesNo), kAnswerNo);
    EXPECT_EQ(modal.forms.size(), 1u);

    // The empty key: a window every time, and nothing kept anywhere.
    ClearSettings();
    modal.formAnswers = {kAnswerYes, kAnswerYes};
    EXPECT_EQ(form.ShowAlert("", "Stop the calculation?", kAlertYesNo), kAnswerYes);
    EXPECT_EQ(form.ShowAlert("", "Stop the calculation?", kAlertYesNo), kAnswerYes);
    // One window from the unlisted key and two from the empty key; the list was not cleared in
    // between.
    EXPECT_EQ(modal.forms.size(), 3u);
    TRegistry registry;
    // Not even the parent key of the alert records may exist, which shows that nothing was written
    // for either call.
    EXPECT_FALSE(registry.KeyExists(kAlertsKey));
    EXPECT_EQ(Find("alert", ""), nullptr);
}

TEST_F(AlertsTest, RequestsAskYesOrNoWithTheirStoredTexts)
{
    // A null or empty key counts as No without asking, and the checks below show that no box
    // opened and no container was created.
    EXPECT_FALSE(form.ShowRequest(nullptr, "Are you sure?"));
    EXPECT_FALSE(form.ShowRequest("", "Are you sure?"));
    EXPECT_TRUE(modal.messages.empty());
    EXPECT_EQ(Lang().others.Find("request"), nullptr);

    struct Case {
        // The element as the language holds it before the call. The name serves as the caption and
        // desc as the text.
        TextElement before;
        TMsgAnswer answer;
        bool yes;
        QString caption, text;
    };
    TextElement translated;
    translated.name = "Sicher?";
    translated.desc = "Als Vorgabe speichern?";
    translated.help = "a page";
    // An empty element takes "Are you sure?" as its caption and the caller's text as its text. A
    // translated one keeps both, and the caller's text is not used.
    const Case cases[] = {
        {TextElement(), TMsgAnswer::Yes, true, "Are you sure?", "Make these items the default?"},
        {TextElement(), TMsgAnswer::No, false, "Are you sure?", "Make these items the default?"},
        {translated, TMsgAnswer::Yes, true, "Sicher?", "Als Vorgabe speichern?"},
    };
    for (const Case& c : cases) {
        Lang().others["request"]["item"] = c.before;
        modal.messages.clear();
        modal.messageAnswers = {c.answer};
        EXPECT_EQ(form.ShowRequest("item", "Make these items the default?"), c.yes);
        ASSERT_EQ(modal.messages.size(), 1u);
        EXPECT_EQ(modal.messages[0].caption, c.caption);
        EXPECT_EQ(modal.messages[0].text, c.text);
        EXPECT_EQ(modal.messages[0].icon, TMsgIcon::Question);
        EXPECT_EQ(modal.messages[0].buttons, TMsgButtons::YesNo);
        const TextElement& element = *Find("request", "item");
        // The help is set to "-" in each case, even where the translated element came with a help
        // entry of its own.
        EXPECT_EQ(element.help, "-");
        EXPECT_EQ(QString::fromStdString(element.name), c.caption);
        EXPECT_EQ(QString::fromStdString(element.desc), c.text);
    }
    // The window's own alerts stay untouched.
    EXPECT_TRUE(modal.forms.empty());
}

}  // namespace
