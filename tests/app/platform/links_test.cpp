/*
 * Checks which links OpenLink passes on to the desktop and in what form. The fixture installs an
 * opener that stores each URL and reports success, so no test starts a browser or a mail program.
 * A test then looks at both sides: the result of OpenLink and the URLs that reached the opener.
 */
#include "app/platform/links.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Records what reaches the desktop instead of opening it.
class LinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The opener holds a pointer to this fixture, which is destroyed after each test, so it must
    // be taken out before then.
    void TearDown() override { SetUrlOpener({}); }

    std::vector<QUrl> opened;
};

}  // namespace

TEST_F(LinksTest, WebAndMailLinksReachTheDesktop)
{
    EXPECT_TRUE(OpenLink("http://example.org/a?B=1"));
    EXPECT_TRUE(OpenLink("HTTPS://example.org"));
    EXPECT_TRUE(OpenLink("mailto:someone@example.org"));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].toString(), QString("http://example.org/a?B=1"));
    // QUrl turns the scheme into lower case, so a link written as HTTPS arrives as https.
    EXPECT_EQ(opened[1].scheme(), QString("https"));
    EXPECT_EQ(opened[1].host(), QString("example.org"));
    EXPECT_EQ(opened[2].toString(), QString("mailto:someone@example.org"));
}

TEST_F(LinksTest, AMailLinkGoesOutWithItsAddressOnly)
{
    // A query could have the mail program attach a local file or fill in
    // a message.
    for (const char* target : {"mailto:someone@example.org?attach=/etc/passwd", "MAILTO:someone@example.org?body=x#f",
                               "mailto:someone@example.org?"}) {
        opened.clear();
        EXPECT_TRUE(OpenLink(target)) << target;
        ASSERT_EQ(opened.size(), 1u) << target;
        // QUrl also counts a bare "?" at the end as a query, so for the third target the question
        // mark itself has to be gone.
        EXPECT_FALSE(opened[0].hasQuery()) << target;
        EXPECT_EQ(opened[0].path(), QString("someone@example.org")) << target;
        EXPECT_FALSE(opened[0].toString().contains('?')) << target;
    }
}

TEST_F(LinksTest, AnythingElseIsOpenedByNothing)
{
    for (const char* target : {"file:///etc/passwd", "javascript:x", "httpx://a", "help:about_us.htm", "",
                               "http://", "mailto:", "/usr/bin/xterm", "q6d:/tmp/a.q6d",
                               // A query, a fragment or a second field hidden in the address's encoding.
                               "mailto:a@b.c%3Fattach=/etc/passwd", "mailto:a@b.c%23x", "mailto:a@b.c%26attach=/x",
                               "mailto:a@b.c%253Fattach=/etc/passwd"}) {
        // A scheme must match as a whole, so httpx is refused, and http or mailto with nothing
        // behind it is refused too. In the encoded addresses, %3F stands for "?", %23 for "#" and
        // %26 for "&"; %253F becomes %3F after one decoding and "?" only after a second.
        EXPECT_FALSE(OpenLink(target)) << target;
    }
    EXPECT_TRUE(opened.empty());
}
