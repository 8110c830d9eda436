/*
 * Drives the update check end to end: a host and a timeout go into the settings, an alert window
 * is made, and its check asks a local server for a version text. A build number above the
 * program's own becomes a message, which the window shows as an alert that the scripted runner
 * answers. The settings must be written before the window exists, because its making starts the
 * check. Results are read from the runner's forms, the check's message, the stored alert records
 * and the server's counters.
 */
#include "app/alerts/update_check.h"

#include "alerts_fixture.h"
#include "app/platform/html_label.h"
#include "app/platform/links.h"
#include "support/version_server.h"

#include <QPushButton>
#include <QTest>
#include <iostream>
#include <memory>

namespace {

// Build 104 is one above the program's own 103, the smallest step that counts as newer.
const QByteArray kNewer = "#define Q6D_VERSION 3\n#define Q6D_BUILD 104 \n";
// The request's time for a server that answers: long enough that no load
// makes it pass before the answer; the waits end at the answer.
constexpr std::int32_t kAnswerTimeoutMs = 120000;

// Without a host the value stays absent, which is a different case from an empty string. A failed
// ASSERT here leaves only this helper; the calling test goes on.
void WriteUpdateSettings(const std::optional<QString>& host, std::int32_t timeoutMs = kAnswerTimeoutMs)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kUpdateKey, true));
    if (host) registry.WriteString("Host", *host);
    registry.WriteInteger("Timeout", timeoutMs);
}

class UpdateCheckTest : public AlertsTest {
protected:
    // The alert window starts the check as it is made.
    std::unique_ptr<TAlertForm> Start(const QString& host, std::int32_t timeoutMs = kAnswerTimeoutMs)
    {
        WriteUpdateSettings(host, timeoutMs);
        return std::make_unique<TAlertForm>(langs, &images);
    }
    // Until the request is over and what it posted has run.
    static void Settle(TAlertForm& form)
    {
        ASSERT_TRUE(RunUntil([&] { return !form.checkThread->Pending(); }));
        // The end of the request does not show that a posted alert has run. Without this extra
        // time, tests that expect no form could pass too early.
        RunFor(50);
    }

    VersionServer server;
};

// The point of the label where its first anchor is.
std::optional<QPoint> AnchorPoint(const THtmlLabel& label)
{
    // Every second pixel in both directions is tried, row by row. An anchor covering x 11 to 60
    // and y 21 to 34 is first hit at (12, 22).
    for (int y = 0; y < label.height(); y += 2) {
        for (int x = 0; x < label.width(); x += 2) {
            if (!label.AnchorAt({x, y}).isEmpty()) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

}  // namespace

TEST_F(UpdateCheckTest, NewerBuildOffersTheSetupFileAsALink)
{
    server.body = kNewer;
    const std::string setup = server.Address().toStdString() + "/ver3/q6d-solo-setup.exe";
    QStringList opened;
    SetUrlOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    // ASSERT cannot be used in a step that returns a code, so the steps keep what they saw in
    // flags, checked after the alert has closed.
    bool clicked = false;
    const QString picture = QStringLiteral(QUADROVA_TEST_OUTPUT_DIR "/update-alert.png");
    bool saved = false;
    runner.steps.push_back([&](QDialog& dialog) {
        auto& form = static_cast<TAlertForm&>(dialog);
        saved = form.grab().save(picture, "PNG");
        const std::optional<QPoint> at = AnchorPoint(*form.HTMLLabelMsg);
        if (at) {
            QTest::mouseClick(form.HTMLLabelMsg, Qt::LeftButton, {}, *at);
            clicked = true;
        }
        return kAnswerOk;
    });
    auto form = Start(server.Address());
    ASSERT_TRUE(RunUntil([&] { return !runner.forms.empty(); }));
    SetUrlOpener(nullptr);

    EXPECT_EQ(server.lastRequestLine, "GET /ver3/q6d_version.txt HTTP/1.1");
    const std::string& message = form->checkThread->message;
    EXPECT_NE(message.find("<a href=\"" + setup + "\">" + setup + "</a>"), std::string::npos) << message;
    // The numbers are padded to four digits, so 103 reads 0103 and 104 reads 0104.
    EXPECT_NE(message.find("Current build: 0103<br/>Update  build: 0104"), std::string::npos) << message;
    // Shown once under its key, which the user may silence.
    EXPECT_EQ(runner.forms.size(), 1u);
    // The box was left unticked, so IsShow is 0; a 1 there would silence the alert. The record's
    // key has an underscore, the language's text key a hyphen.
    EXPECT_EQ(ReadRecord("new_update"), (AlertRecord{0, kAnswerOk, kAlertOk, QString::fromStdString(message)}));
    // The built-in text entered the language, for translators to find.
    EXPECT_NE(Lang().others["alert"]["new-update"].name.find("%04d"), std::string::npos);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(opened, QStringList{QString::fromStdString(setup)});
    ASSERT_TRUE(saved);
    std::cout << "update alert: " << picture.toStdString() << '\n';
}

TEST_F(UpdateCheckTest, NoNewerBuildShowsNothing)
{
    struct Case {
        const char* what;
        VersionServer::Mode mode;
        QByteArray status;
        QByteArray body;
    };
    // 0099 counts as decimal 99, below 103. The 404 and 302 replies carry the newer build in their
    // body, so only their status can keep the alert away.
    const Case cases[] = {
        {"own build", VersionServer::Mode::Reply, "200 OK", "#define Q6D_BUILD 103 "},
        {"older build", VersionServer::Mode::Reply, "200 OK", "#define Q6D_BUILD 0099 "},
        {"no number", VersionServer::Mode::Reply, "200 OK", "#define Q6D_BUILD abc "},
        {"no marker", VersionServer::Mode::Reply, "200 OK", "build 104\n"},
        {"not found", VersionServer::Mode::Reply, "404 Not Found", kNewer},
        {"moved", VersionServer::Mode::Reply, "302 Found\r\nLocation: http://127.0.0.1:1/", kNewer},
        {"never answers", VersionServer::Mode::Silent, "", ""},
    };
    for (const Case& c : cases) {
        // A server for each case lets its connection count start afresh.
        VersionServer one;
        one.mode = c.mode;
        one.status = c.status;
        one.body = c.body;
        // Only the silent server waits for the timeout; a loaded machine must
        // not time out the others before their reply.
        auto form = Start(one.Address(), c.mode == VersionServer::Mode::Silent ? 1000 : kAnswerTimeoutMs);
        Settle(*form);
        // One connection proves that the request went out, so the silence comes from the reply and
        // not from a check that never started.
        EXPECT_EQ(one.connections, 1) << c.what;
        EXPECT_TRUE(runner.forms.empty()) << c.what;
        EXPECT_TRUE(form->checkThread->message.empty()) << c.what;
    }
    auto refused = Start(VersionServer::RefusingAddress());
    Settle(*refused);
    EXPECT_TRUE(runner.forms.empty());
    EXPECT_TRUE(RecordKeys().isEmpty());
}

TEST_F(UpdateCheckTest, ReplyOfManyMegabytesIsCutAtTheBound)
{
    server.mode = VersionServer::Mode::Flood;
    server.body = kNewer;
    // The bound ends it, long before the timeout could.
    auto form = Start(server.Address(), 60000);
    Settle(*form);
    ASSERT_TRUE(RunUntil([&] { return server.disconnects == 1; }));
    // Less sent than the server had to offer shows that the check hung up, rather than reading to
    // the end.
    EXPECT_LT(server.floodSent, server.floodSize);
    EXPECT_TRUE(runner.forms.empty());
    EXPECT_TRUE(form->checkThread->message.empty());
}

TEST_F(UpdateCheckTest, TranslatedTextIsUsedOnlyWhenItTakesTheArguments)
{
    struct Case {
        std::string translated;
        std::string expected;
    };
    // The text takes two strings and then two numbers. The second case starts with a number, and
    // the third has the right kinds in the wrong order. An empty expectation means that the
    // built-in text is used.
    const Case cases[] = {
        {"Neu: q6d-%s / q6d-%s, %04d -> %04d", "Neu: q6d-solo / q6d-solo, 0103 -> 0104"},
        {"Build %d of %s, now %s %04d", ""},
        {"Build %04d %04d %s %s", ""},
    };
    server.body = kNewer;
    for (const Case& c : cases) {
        Lang().others["alert"]["new-update"].name = c.translated;
        // The form of the round before would end the wait below at once.
        runner.forms.clear();
        runner.steps = {Answer(kAnswerOk)};
        auto form = Start(server.Address());
        ASSERT_TRUE(RunUntil([&] { return !runner.forms.empty(); })) << c.translated;
        const std::string& message = form->checkThread->message;
        if (!c.expected.empty()) {
            EXPECT_EQ(message, c.expected);
        } else {
            EXPECT_NE(message.find("New update of programm is available"), std::string::npos) << c.translated;
            EXPECT_NE(message.find("Update  build: 0104"), std::string::npos) << c.translated;
        }
        // A translation that does not fit is passed over, but stays in the language unchanged.
        EXPECT_EQ(Lang().others["alert"]["new-update"].name, c.translated);
    }
}

TEST_F(UpdateCheckTest, OfferArrivingDuringAnotherAlertWaitsForItsAnswer)
{
    server.body = kNewer;
    auto form = Start(server.Address());
    bool untouched = false;
    runner.steps.push_back([&](QDialog&) {
        // The reply arrives while the question waits for the user.
        EXPECT_TRUE(RunUntil([&] { return !form->checkThread->Pending(); }));
        RunFor(300);
        // Both alerts use this one window, so an offer shown too early would replace the
        // question's text and buttons.
        untouched = runner.forms.size() == 1 && form->HTMLLabelMsg->Html() == "Save changes?" &&
                    !form->ButtonYes->isHidden() && form->ButtonOk->isHidden();
        return kAnswerYes;
    });
    // Queued before Execute, since the offer may come up as soon as the question is answered.
    runner.steps.push_back(Answer(kAnswerOk));
    EXPECT_EQ(form->Execute("can_close", "Save changes?", kAlertYesNo), kAnswerYes);
    EXPECT_TRUE(untouched);
    EXPECT_EQ(ReadRecord("can_close")->value, kAnswerYes);
    ASSERT_TRUE(RunUntil([&] { return runner.forms.size() == 2; }));
    EXPECT_NE(form->HTMLLabelMsg->Html().indexOf("Update  build: 0104"), -1);
    EXPECT_EQ(ReadRecord("new_update")->value, kAnswerOk);
}

TEST_F(UpdateCheckTest, SilencedAlertStaysAwayForLaterBuilds)
{
    WriteRecord("new_update", {1, kAnswerOk, kAlertOk, "old"});
    server.body = "#define Q6D_BUILD 117 ";
    auto form = Start(server.Address());
    Settle(*form);
    // The message is still built for build 117; silencing only keeps the window from showing it.
    EXPECT_NE(form->checkThread->message.find("Update  build: 0117"), std::string::npos);
    EXPECT_TRUE(runner.forms.empty());
    EXPECT_EQ(ReadRecord("new_update"), (AlertRecord{1, kAnswerOk, kAlertOk, "old"}));
}

TEST_F(UpdateCheckTest, WithoutAnAllowedServerNoRequestIsMade)
{
    // With the test server's own port, a local address wrongly accepted would show up in its
    // connection count.
    const QString port = QString::number(server.Address().section(':', -1).toInt());
    const std::optional<QString> settings[] = {
        std::nullopt,
        "",
        "http://example.org",
        "ftp://127.0.0.1:" + port,
        "127.0.0.1:" + port,
        "http://user@127.0.0.1:" + port,
        "http://127.0.0.1:" + port + "/other",
        "http://127.0.0.1:" + port + "/?q=1",
    };
    for (const std::optional<QString>& host : settings) {
        // Host and timeout of the round before must not carry over.
        ClearSettings();
        WriteUpdateSettings(host);
        TAlertForm form(langs, &images);
        EXPECT_FALSE(form.checkThread->Pending()) << host.value_or("(none)").toStdString();
    }
    RunFor(200);
    EXPECT_EQ(server.connections, 0);
    EXPECT_TRUE(runner.forms.empty());

    // Plain http is accepted here for loopback hosts only, while outside hosts use https. A
    // closing slash and an upper-case scheme do no harm.
    const QString accepted[] = {"https://updates.example.org", "https://updates.example.org:8443/",
                                "http://localhost:8080", "http://[::1]:99", "HTTP://127.0.0.2"};
    for (const QString& host : accepted) EXPECT_TRUE(UpdateServer(host).has_value()) << host.toStdString();
}

TEST_F(UpdateCheckTest, BuildNumberIsTheDigitsAfterTheMarkerAndOneBlank)
{
    // 0 stands for no usable number: a second blank, a sign or a value beyond 32 bits gives it,
    // while 2147483647 still fits. Of two markers the first counts, and leading zeros do not make
    // the number octal.
    const std::pair<std::string, std::int32_t> cases[] = {
        {"#define Q6D_BUILD 104 ", 104},
        {"#define Q6D_BUILD 104", 104},
        {"// x\r\n#define Q6D_BUILD 0105\r\n", 105},
        {"#define Q6D_BUILD 7 #define Q6D_BUILD 200 ", 7},
        {"#define Q6D_BUILD  104 ", 0},
        {"#define Q6D_BUILD104 ", 0},
        {"#define Q6D_BUILD -104 ", 0},
        {"#define Q6D_BUILD 99999999999 ", 0},
        {"#define Q6D_BUILD 2147483647", 2147483647},
        {"#define Q6D_BUILD ", 0},
        {"", 0},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(ParseBuildNumber(text), number) << text;
}

TEST_F(UpdateCheckTest, WindowMakesOneCheckAndItsEndAbortsThePendingRequest)
{
    server.mode = VersionServer::Mode::Silent;
    auto form = Start(server.Address(), 60000);
    CheckUpdateThread* check = form->checkThread.get();
    ASSERT_NE(check, nullptr);
    // A repeated call must keep the running check; a second one would also raise the connection
    // count checked at the end.
    form->FormCreate();
    EXPECT_EQ(form->checkThread.get(), check);
    // The request must have reached the server first, or there would be no connection for the
    // window's end to close.
    ASSERT_TRUE(RunUntil([&] { return server.connections == 1; }));
    EXPECT_TRUE(check->Pending());

    // From here on the raw pointer to the check must not be used, as the window owned it.
    form.reset();
    ASSERT_TRUE(RunUntil([&] { return server.disconnects == 1; }));
    // A late answer has nobody to reach.
    RunFor(200);
    EXPECT_EQ(server.connections, 1);
    EXPECT_TRUE(runner.forms.empty());
}
