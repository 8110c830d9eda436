#pragma once
// The help window: the pages of one help folder in an HTML view, beside the
// contents of the folder's help project (Content.hhc) as a tree that follows
// the page shown, with back and forward through the pages seen. Only files
// inside that folder are ever opened, by a topic, a link on a page or an
// entry of the contents; web and mail links leave through the one door for
// links. Escape closes it.
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <vector>

#include "app/lang/lang_text.h"
#include "app/translation/component_registry.h"

class QKeyEvent;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class THtmlView;

// One entry of a contents file: its title, the page it names relative to
// the file's folder (empty for a heading), and the entries under it.
struct THelpContentsEntry {
    QString name;
    QString local;
    std::vector<THelpContentsEntry> children;
};

// The entries of a sitemap contents file (windows-1251). Entries without a
// title are left out, with what lies under them.
std::vector<THelpContentsEntry> ParseHelpContents(const std::string& sitemap);

class THelpForm : public QWidget, public TextHooks {
public:
    explicit THelpForm(QWidget* owner = nullptr);

    // Components.
    QToolButton* butBack;
    QToolButton* butForward;
    QSplitter* splitHelp;
    QTreeWidget* treeContents;
    THtmlView* htmlHelp;
    TComponentRegistry textComponents{this, this};

    // A topic of the folder: a page relative to it ("default.htm",
    // "/context/forms/MainForm.htm#actNewTask"), scrolled to its anchor.
    // False, with the view unchanged, when the page is not a file inside
    // the folder.
    bool OpenTopic(const QString& folder, const QString& topic);
    // The page shown, a file URL; empty before the first.
    const QUrl& Page() const { return page_; }

    // A link of a page; always taken here.
    bool htmlHelpHotSpotClick(const QString& target);
    // The pages seen before and after the one shown; false when there is none.
    bool GoBack();
    bool GoForward();
    // The contents entry the user chose: its page, when it has one.
    void treeContentsChange(QTreeWidgetItem* item);

    void CollectTexts(TextContainer& container) override;
    void ApplyTexts(TextContainer& container) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Shown for the first time, the window lies within the screen's
    // available area (above its task bars), over its owner where it fits.
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
    // Shows the page the URL names, resolved and checked against the
    // folder; it enters the history unless the history moves to it.
    bool Navigate(const QUrl& url);
    bool OpenPage(const QUrl& url);
    void LoadContents();
    void FollowPage();
    void UpdateButtons();

    QString folder_;
    QUrl page_;
    std::vector<QUrl> history_;
    std::size_t at_ = 0;
    // The contents file the tree shows, and its time, so a rebuilt help
    // shows its new contents.
    QString contentsFile_;
    QDateTime contentsTime_;
    bool following_ = false;
};
