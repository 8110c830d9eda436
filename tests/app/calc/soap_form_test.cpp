/*
 * Drives the connection dialog through two scripted modal runs on one form object, then calls its
 * handlers directly. Each step queued in the StepRunner plays the user while Execute runs. The
 * language table is shared state: the form writes its default caption and address there, and later
 * takes changed entries from it.
 */
#include "app/calc/soap_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <deque>
#include <functional>

#include <gtest/gtest.h>

#include "app/calc/soap_error.h"
#include "app/lang/lang.h"
#include "app/platform/html_label.h"
#include "app/platform/image_list.h"
#include "support/scripted_modal.h"

namespace {

TEST(SoapForm, KeepsWhatWasTypedAndOnlyTheButtonSetsTheDefaultAddress)
{
    LangMulti langs;
    langs.emplace_back("en");
    langs.current = 0;
    TImageList images;
    StepRunner runner;
    TSoapForm form(langs, &images);
    // Constructing the form also publishes it through the global SoapForm pointer.
    EXPECT_EQ(SoapForm, &form);
    EXPECT_EQ(form.edtPass->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form.htmHeader->Html().contains(QString::fromLatin1(kDefaultRegisterLink)));
    EXPECT_TRUE(form.htmHeader->Html().contains(QString::fromLatin1(kDefaultSiteLink)));

    runner.steps.push_back([&](QDialog&) {
        form.edtUser->setText(QStringLiteral("ann"));
        form.edtPass->setText(QStringLiteral("secret"));
        form.edtURL->setText(QStringLiteral("https://mine.example/soap"));
        form.btnOk->click();
        return form.result();
    });
    // Execute answers 1 for OK and 2 for Cancel, so a cancelled dialog is not QDialog::Rejected,
    // which is 0.
    EXPECT_EQ(form.Execute(), 1);
    EXPECT_EQ(runner.forms.back(), QStringLiteral("Parameters of remote connection"));
    EXPECT_EQ(langs[0].forms["SoapForm"]["Caption"].name, "Parameters of remote connection");

    runner.steps.push_back([&](QDialog&) {
        EXPECT_EQ(form.edtUser->text(), QStringLiteral("ann"));
        EXPECT_EQ(form.edtPass->text(), QStringLiteral("secret"));
        EXPECT_EQ(form.edtURL->text(), QStringLiteral("https://mine.example/soap"));
        // The button overwrites the address at once, and the Cancel after it rolls nothing back:
        // the default address stays, and so does the user "ann".
        form.btnQuadrova->click();
        form.btnCancel->click();
        return form.result();
    });
    EXPECT_EQ(form.Execute(), 2);
    const QString address = QStringLiteral("https://") + QString::fromLatin1(kDefaultServerHost) + "/soap";
    EXPECT_EQ(DefaultServerAddress(), address);
    EXPECT_EQ(form.edtURL->text(), address);
    EXPECT_EQ(form.edtUser->text(), QStringLiteral("ann"));
    EXPECT_EQ(langs[0].forms["SoapForm"]["Addr"].name, address.toStdString());

    // A translated caption and address win over the defaults.
    langs[0].forms["SoapForm"]["Caption"].name = "Remote server";
    langs[0].forms["SoapForm"]["Addr"].name = "https://other.example/soap";
    // The caption is read again on each show, the address on each button click.
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Remote server"));
    form.btnQuadrovaClick();
    EXPECT_EQ(form.edtURL->text(), QStringLiteral("https://other.example/soap"));
}

}  // namespace
