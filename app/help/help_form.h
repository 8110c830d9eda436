#pragma once
// The help window: the pages of one help folder in an HTML view. Only files
// inside that folder are ever opened, by a topic or by a link on a page; web
// and mail links leave through the one door for links.
#include <QString>
#include <QUrl>
#include <QWidget>

class QKeyEvent;
class THtmlView;

class THelpForm : public QWidget {
public:
    explicit THelpForm(QWidget* owner = nullptr);

    THtmlView* htmlHelp;

    // A topic of the folder: a page relative to it ("default.htm",
    // "/context/forms/MainForm.htm#actNewTask"), scrolled to its anchor.
    // False, with the view unchanged, when the page is not a file inside
    // the folder.
    bool OpenTopic(const QString& folder, const QString& topic);
    // The page shown, a file URL; empty before the first.
    const QUrl& Page() const { return page_; }

    // A link of a page; always taken here.
    bool htmlHelpHotSpotClick(const QString& target);

protected:
    // Escape closes the window, as it did the system's help viewer.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The page the URL names, resolved and checked against the folder.
    bool OpenPage(const QUrl& url);

    QString folder_;
    QUrl page_;
};
