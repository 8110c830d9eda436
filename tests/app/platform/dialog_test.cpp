/*
 * Exercises message boxes, forms and file dialogs from two sides. Where a ScriptedModal is in
 * scope, it takes the place of the user: a test loads its answers first, runs the call, then reads
 * back what was asked. The helpers that parse filters, build Qt name filters and complete file
 * names are called directly with tables of cases. The last test installs no ScriptedModal and
 * steers a real QFileDialog from a timer, so it needs a running QApplication.
 */
#include "app/platform/file_dialog.h"
#include "app/platform/modal.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

TEST(ModalSeam, MessageBoxRecordsWhatItAskedAndGivesTheAnswer)
{
    ScriptedModal modal;
    // Answers are handed out in the order listed: the first box gets Ok, the second No.
    modal.messageAnswers = {TMsgAnswer::Ok, TMsgAnswer::No};
    EXPECT_EQ(ShowMessage(nullptr, "Error", "Can't open file.", TMsgIcon::Information), TMsgAnswer::Ok);
    EXPECT_EQ(ShowMessage(nullptr, "Alert", "Are you sure?", TMsgIcon::Question, TMsgButtons::YesNo), TMsgAnswer::No);
    ASSERT_EQ(modal.messages.size(), 2u);
    EXPECT_EQ(modal.messages[0].caption, QString("Error"));
    EXPECT_EQ(modal.messages[0].text, QString("Can't open file."));
    EXPECT_EQ(modal.messages[0].icon, TMsgIcon::Information);
    // The first call passed no button set, so this pins the default to a lone Ok.
    EXPECT_EQ(modal.messages[0].buttons, TMsgButtons::Ok);
    EXPECT_EQ(modal.messages[1].icon, TMsgIcon::Question);
    EXPECT_EQ(modal.messages[1].buttons, TMsgButtons::YesNo);
}

TEST(ModalSeam, FormsRunThroughTheRunner)
{
    ScriptedModal modal;
    modal.formAnswers = {1};
    QDialog form;
    form.setWindowTitle("Alert settings");
    EXPECT_EQ(ShowModal(form), 1);
    EXPECT_EQ(modal.forms, std::vector<QString>{"Alert settings"});
    // The scripted answer 1 comes back without the form ever reaching the screen.
    EXPECT_FALSE(form.isVisible());
}

TEST(FileDialogs, SaveDialogOffersTheFiltersAndAppendsTheExtension)
{
    ScriptedModal modal;
    // The scripted name has no extension, so Execute has to complete it: "load" becomes
    // "load.q6d".
    modal.fileAnswers = {QString("load")};
    TSaveDialog dialog;
    dialog.Title = "Save file";
    dialog.Filter = "XML format (*.xml)|*.xml|All files (*.*)|*.*";
    dialog.DefaultExt = ".q6d";
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QString("load.q6d"));

    ASSERT_EQ(modal.files.size(), 1u);
    const TFileRequest& asked = modal.files[0];
    EXPECT_EQ(asked.kind, TFileRequest::Kind::Save);
    EXPECT_EQ(asked.title, QString("Save file"));
    EXPECT_EQ(asked.filter, dialog.Filter);
    EXPECT_EQ(asked.defaultExt, QString(".q6d"));
    ASSERT_EQ(asked.filters.size(), 2);
    EXPECT_EQ(asked.filters[0].text, QString("XML format (*.xml)"));
    EXPECT_EQ(asked.filters[0].patterns, QStringList{"*.xml"});
    EXPECT_EQ(asked.filters[1].patterns, QStringList{"*.*"});
    // The program asks about overwriting itself; the dialog asks nothing.
    EXPECT_TRUE(modal.messages.empty());
}

TEST(FileDialogs, CancelKeepsTheFileName)
{
    // With no file answer loaded, Execute reports a cancel by returning false.
    ScriptedModal modal;
    TOpenDialog dialog;
    dialog.FileName = "before.q6d";
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QString("before.q6d"));
    ASSERT_EQ(modal.files.size(), 1u);
    EXPECT_EQ(modal.files[0].kind, TFileRequest::Kind::Open);
    EXPECT_EQ(modal.files[0].fileName, QString("before.q6d"));
}

TEST(FileDialogs, DefaultExtensionGoesOnlyOnANameWithoutOne)
{
    struct Case {
        const char* name;
        const char* ext;
        const char* expected;
    };
    // The extension may come with or without its dot. The dot in the folder "task.v2" doesn't
    // count as one of the name, while "load.xml" has its own and stays. An empty extension adds
    // nothing.
    const Case cases[] = {
        {"load", ".q6d", "load.q6d"},
        {"load", "q6d", "load.q6d"},
        {"/tmp/task.v2/load", ".q6d", "/tmp/task.v2/load.q6d"},
        {"load.xml", ".q6d", "load.xml"},
        {"load", "", "load"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TFileDialog::WithDefaultExt(c.name, c.ext), QString(c.expected)) << c.name << " + " << c.ext;
    }
}

TEST(FileDialogs, FilterParsing)
{
    // Text and patterns come in pairs split by "|". Five pieces make two filters, and the unpaired
    // "Odd" is dropped.
    const QList<TFileFilter> filters = TFileDialog::ParseFilter("Data|*.q6d;*.q6a|XML format (*.xml)|*.xml|Odd");
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(filters[0].text, QString("Data"));
    EXPECT_EQ(filters[0].patterns, QStringList({"*.q6d", "*.q6a"}));
    EXPECT_EQ(filters[1].patterns, QStringList{"*.xml"});
    EXPECT_TRUE(TFileDialog::ParseFilter("").isEmpty());
}

TEST(FileDialogs, QtNameFiltersShowEachPatternOnce)
{
    struct Case {
        const char* text;
        QStringList patterns;
        const char* shown;
    };
    // A pattern list already in the text is replaced by the real patterns, so "(*.xls)" turns into
    // "(*.xlsx *.xls)" instead of standing beside a second list. Text without one gets it
    // appended, and empty text leaves the bare pattern.
    const Case cases[] = {
        {"XML format (*.xml)", {"*.xml"}, "XML format (*.xml)"},
        {"Microsoft Office Excel (*.xls)", {"*.xlsx", "*.xls"}, "Microsoft Office Excel (*.xlsx *.xls)"},
        {"Daten", {"*.q6d"}, "Daten (*.q6d)"},
        {"", {"*.q6d"}, "*.q6d"},
    };
    for (const Case& c : cases) EXPECT_EQ(QtNameFilter(TFileFilter{c.text, c.patterns}), QString(c.shown)) << c.text;
}

// The screen's own dialog: its filters, and the default extension on a
// typed name.
TEST(FileDialogs, TheScreenDialogAddsTheDefaultExtensionToATypedName)
{
    const QString dir = QDir::tempPath();
    QStringList shownFilters;
    // Execute blocks until the dialog closes, so this must be queued beforehand; it fires inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        shownFilters = dialog->nameFilters();
        dialog->setDirectory(dir);
        // fileNameEdit is the object name in Qt's widget dialog, so the lookup depends on that
        // dialog being used and not a native one.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(QStringLiteral("typed-job"));
        // Queued, so that the dialog closes only after this handler has returned.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    TSaveDialog save;
    save.Filter = "XML format (*.xml)|*.xml|Microsoft Office Excel (*.xls)|*.xlsx";
    save.DefaultExt = ".q6d";
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(shownFilters, QStringList({"XML format (*.xml)", "Microsoft Office Excel (*.xlsx)"}));
    EXPECT_EQ(save.FileName, dir + QStringLiteral("/typed-job.q6d"));
}
