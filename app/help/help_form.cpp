#include "app/help/help_form.h"

#include "app/platform/html_view.h"
#include "app/platform/links.h"
#include "io/cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextDocument>
#include <QVBoxLayout>

THelpForm::THelpForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Help"));
    resize(760, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    htmlHelp = new THtmlView(this, QStringLiteral("htmlHelp"), nullptr);
    htmlHelp->OnHotSpotClick = [this](const QString& target) { return htmlHelpHotSpotClick(target); };
    layout->addWidget(htmlHelp);
}

void THelpForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool THelpForm::OpenTopic(const QString& folder, const QString& topic)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty()) return false;
    folder_ = canonical;
    htmlHelp->SetLocalFolder(canonical);
    QString relative = topic;
    while (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
    // The topic is a path, so "#" starts its anchor and nothing else is special.
    const qsizetype hash = relative.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(canonical + QLatin1Char('/') + relative.left(hash < 0 ? relative.size() : hash));
    if (hash >= 0) url.setFragment(relative.mid(hash + 1), QUrl::DecodedMode);
    return OpenPage(url);
}

bool THelpForm::OpenPage(const QUrl& url)
{
    if (folder_.isEmpty() || !url.isLocalFile()) return false;
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (file.isEmpty() || !file.startsWith(folder_ + QLatin1Char('/')) || !QFileInfo(file).isFile()) return false;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    const QUrl page = QUrl::fromLocalFile(file);
    // Pictures resolve against the page, and the view loads them only from
    // the folder.
    htmlHelp->document()->setBaseUrl(page);
    htmlHelp->setHtml(QString::fromStdString(KESL::Cp1251ToUtf8(std::string_view(bytes.constData(), bytes.size()))));
    page_ = page;
    if (url.hasFragment()) {
        page_.setFragment(url.fragment(QUrl::FullyDecoded), QUrl::DecodedMode);
        htmlHelp->scrollToAnchor(url.fragment(QUrl::FullyDecoded));
    }
    return true;
}

bool THelpForm::htmlHelpHotSpotClick(const QString& target)
{
    const QUrl link(target);
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        OpenLink(target);
        return true;
    }
    if (target.startsWith(QLatin1Char('#'))) {
        page_.setFragment(target.mid(1), QUrl::DecodedMode);
        htmlHelp->scrollToAnchor(target.mid(1));
        return true;
    }
    // Anything else is a page of the folder or nothing.
    OpenPage(page_.resolved(link));
    return true;
}
