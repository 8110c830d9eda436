#pragma once
// The HTML view of the help pages: they are windows-1251 files, read
// through the project's codec whatever the system's converters know.
#include <QTextBrowser>

class THelpView : public QTextBrowser {
public:
    explicit THelpView(QWidget* parent = nullptr) : QTextBrowser(parent) {}

    // Shows the page; links and pictures resolve against its folder.
    void OpenFile(const QString& path);

    QVariant loadResource(int type, const QUrl& name) override;
};
