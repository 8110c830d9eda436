/*
 * A help window: a contents tree beside a page view, with Back and Forward over a history of
 * pages. OpenTopic sets the folder, loads the tree and then navigates; topics, links and tree
 * entries go through Navigate, which lets OpenPage check and show the page before the history
 * changes. GoBack and GoForward call OpenPage directly and only move the place in the history.
 * OpenPage ends with FollowPage, which selects the matching tree entry, and following_ keeps that
 * selection from starting a new navigation. page_ is the canonical URL with anchor that all of
 * them compare against.
 */
#include "app/help/help_form.h"

#include "app/platform/html_view.h"
#include "app/platform/links.h"
#include "app/platform/user_files.h"
#include "io/cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// What a contents entry keeps: the page's file URL, with its anchor.
constexpr int kPageRole = Qt::UserRole;

QString Decoded(const std::string& cp1251) { return QString::fromStdString(KESL::Cp1251ToUtf8(cp1251)); }

// The entities a sitemap value may hold.
QString Unescaped(QString value)
{
    // The ampersand must come last: "&amp;lt;" stands for the text "&lt;", and replacing it first
    // would turn that into "<".
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

QString Attribute(const QString& tag, const QString& name)
{
    // The value may stand in double quotes, in single quotes or bare, and each form has its own
    // group.
    const QRegularExpression pattern(name + QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch()) return {};
    // A group that took no part in the match starts at -1, so an empty quoted value is still
    // recognised as the one that matched.
    for (int i = 1; i <= 3; ++i)
        if (match.capturedStart(i) >= 0) return Unescaped(match.captured(i));
    return {};
}

void AddEntries(QTreeWidget& tree, QTreeWidgetItem* parent, const std::vector<THelpContentsEntry>& entries,
                const QString& folder)
{
    for (const THelpContentsEntry& entry : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
        item->setText(0, entry.name);
        // An entry without a page gets no URL; treeContentsChange sees that and treats it as a
        // heading.
        if (!entry.local.isEmpty()) {
            QString local = entry.local;
            const qsizetype hash = local.indexOf(QLatin1Char('#'));
            // "a.htm#b" becomes the file a.htm with the fragment b. Left in the path, "#" would be
            // encoded as part of the file name.
            QUrl url = QUrl::fromLocalFile(folder + QLatin1Char('/') + local.left(hash < 0 ? local.size() : hash));
            if (hash >= 0) url.setFragment(local.mid(hash + 1), QUrl::DecodedMode);
            item->setData(0, kPageRole, url);
        }
        AddEntries(tree, item, entry.children, folder);
    }
}

// The page a URL names, whatever "." and ".." it took to get there.
QUrl Canonical(const QUrl& url)
{
    // A file that does not exist has an empty canonical path, so its entry cannot equal a page
    // that is shown.
    QUrl page = QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).canonicalFilePath());
    if (url.hasFragment()) page.setFragment(url.fragment(QUrl::FullyDecoded), QUrl::DecodedMode);
    return page;
}

}  // namespace

// Reads the nesting from the order of the tags alone. For a list with entry A followed by an inner
// list with entry B, the outer list adds to root, A goes into it, the inner list opens A's
// children and B lands there. The open lists are held by pointer; this works because an outer list
// grows only after the inner ones are closed, so no open list is moved.
std::vector<THelpContentsEntry> ParseHelpContents(const std::string& sitemap)
{
    const QString text = Decoded(sitemap);
    std::vector<THelpContentsEntry> root;
    // The lists open at the moment; each new entry joins the innermost.
    std::vector<std::vector<THelpContentsEntry>*> lists{&root};
    // The list that took the latest entry; its back() is the parent for a list that opens next.
    std::vector<THelpContentsEntry>* last = nullptr;
    bool inEntry = false;
    THelpContentsEntry entry;
    const QRegularExpression tags(QStringLiteral("<\\s*(/?)\\s*(ul|object|param)\\b([^>]*)>"),
                                  QRegularExpression::CaseInsensitiveOption);
    for (auto it = tags.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        const bool closing = !tag.captured(1).isEmpty();
        const QString name = tag.captured(2).toLower();
        if (name == QLatin1String("ul")) {
            if (closing) {
                // The root stays, so surplus closing tags cannot empty the stack.
                if (lists.size() > 1) lists.pop_back();
            } else {
                // A list right after an entry holds that entry's children;
                // one without an entry before it adds to the list around it.
                lists.push_back(last && !last->empty() ? &last->back().children : lists.back());
                last = nullptr;
            }
        } else if (name == QLatin1String("object")) {
            if (!closing) {
                // Objects of another type, such as one with general properties, start no entry,
                // and their params are passed over.
                inEntry = Attribute(tag.captured(3), QStringLiteral("type")).compare(QLatin1String("text/sitemap"),
                                                                                     Qt::CaseInsensitive) == 0;
                entry = THelpContentsEntry();
            } else if (inEntry) {
                inEntry = false;
                // An entry without a name is dropped, and last is cleared so that a list after it
                // does not end up under the entry before.
                if (entry.name.isEmpty()) {
                    last = nullptr;
                    continue;
                }
                lists.back()->push_back(entry);
                last = lists.back();
            }
        } else if (inEntry && !closing) {
            const QString param = Attribute(tag.captured(3), QStringLiteral("name")).toLower();
            const QString value = Attribute(tag.captured(3), QStringLiteral("value"));
            if (param == QLatin1String("name")) entry.name = value.trimmed();
            else if (param == QLatin1String("local")) entry.local = value.trimmed();
        }
    }
    return root;
}

void THelpForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing places the window; later ones leave it where the user put it.
    if (std::exchange(placed_, true)) return;
    const QScreen* shown = parentWidget() ? parentWidget()->screen() : screen();
    if (!shown) return;
    const QRect area = shown->availableGeometry();
    // The frame around the window, as far as the window system told it.
    const QSize frame = frameGeometry().size() - size();
    // Size and frame are counted apart, since resize() sets the inner size while the whole window
    // has to fit the free area.
    resize(std::min(width(), area.width() - frame.width()), std::min(height(), area.height() - frame.height()));
    QRect wanted(QPoint(0, 0), frameGeometry().size());
    wanted.moveCenter(parentWidget() ? parentWidget()->frameGeometry().center() : area.center());
    // With a free area from 0 to 999 and a window 900 wide, the left edge may lie from 0 to 100;
    // the 1 is added because QRect::right() is the last column inside. The inner max keeps the
    // upper limit from falling below the lower one, which std::clamp requires, and pins a window
    // that is too wide to the left edge.
    wanted.moveLeft(std::clamp(wanted.left(), area.left(), std::max(area.left(), area.right() + 1 - wanted.width())));
    wanted.moveTop(std::clamp(wanted.top(), area.top(), std::max(area.top(), area.bottom() + 1 - wanted.height())));
    move(wanted.topLeft());
}

THelpForm::THelpForm(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("Help"));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QWidget(this);
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(4, 2, 4, 2);
    auto button = [this, bar, buttons](const char* name, const char* caption, QStyle::StandardPixmap icon) {
        auto* made = new QToolButton(bar);
        made->setObjectName(QString::fromLatin1(name));
        made->setText(QString::fromLatin1(caption));
        made->setIcon(style()->standardIcon(icon));
        made->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        made->setAutoRaise(true);
        buttons->addWidget(made);
        return made;
    };
    butBack = button("butBack", "Back", QStyle::SP_ArrowBack);
    butForward = button("butForward", "Forward", QStyle::SP_ArrowForward);
    buttons->addStretch(1);
    layout->addWidget(bar);

    splitHelp = new QSplitter(Qt::Horizontal, this);
    splitHelp->setObjectName(QStringLiteral("splitHelp"));
    treeContents = new QTreeWidget(splitHelp);
    treeContents->setObjectName(QStringLiteral("treeContents"));
    treeContents->setHeaderHidden(true);
    treeContents->setColumnCount(1);
    htmlHelp = new THtmlView(splitHelp, QStringLiteral("htmlHelp"), nullptr);
    htmlHelp->OnHotSpotClick = [this](const QString& target) { return htmlHelpHotSpotClick(target); };
    splitHelp->addWidget(treeContents);
    splitHelp->addWidget(htmlHelp);
    splitHelp->setStretchFactor(1, 1);
    splitHelp->setSizes({260, 640});
    layout->addWidget(splitHelp, 1);

    connect(butBack, &QToolButton::clicked, this, [this] { GoBack(); });
    connect(butForward, &QToolButton::clicked, this, [this] { GoForward(); });
    // Covers moves by keyboard as well as by mouse; changes made by FollowPage arrive here too and
    // are dropped through following_.
    connect(treeContents, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) { treeContentsChange(item); });
    // A click on the entry that is already current changes nothing for the signal above, yet must
    // lead back to its page after the user has followed links. When both signals come, the second
    // finds the page shown and does nothing.
    connect(treeContents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { treeContentsChange(item); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    textComponents.Add(butBack, TextKind::SpeedButton);
    textComponents.Add(butForward, TextKind::SpeedButton);
    // With an empty history both buttons start disabled.
    UpdateButtons();
}

// An Escape that no shortcut took, as from the page's view, closes it too.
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
    // Everything below compares against this canonical form; a folder that does not exist gives an
    // empty one and is refused before any state changes.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty()) return false;
    if (canonical != folder_) {
        // Another folder's pages are another help: its history starts anew.
        history_.clear();
        at_ = 0;
    }
    folder_ = canonical;
    htmlHelp->SetLocalFolder(canonical);
    // The tree has to be there before the page opens, because FollowPage looks for the page's
    // entry in it.
    LoadContents();
    // A topic is read anew: the help may have been built again.
    const QUrl shown = page_;
    // With page_ empty OpenPage cannot take the topic for the page already shown, and so it sets
    // the text again.
    page_ = QUrl();
    // Context pages are addressed as "/context/...", so leading slashes are dropped before the
    // folder is put in front.
    QString relative = topic;
    while (relative.startsWith(QLatin1Char('/'))) relative.remove(0, 1);
    // The topic is a path, so "#" starts its anchor and nothing else is special.
    const qsizetype hash = relative.indexOf(QLatin1Char('#'));
    QUrl url = QUrl::fromLocalFile(canonical + QLatin1Char('/') + relative.left(hash < 0 ? relative.size() : hash));
    if (hash >= 0) url.setFragment(relative.mid(hash + 1), QUrl::DecodedMode);
    if (Navigate(url)) return true;
    // The view still holds the earlier page, so page_ must name it again for relative links and
    // comparisons.
    page_ = shown;
    return false;
}

bool THelpForm::Navigate(const QUrl& url)
{
    if (!OpenPage(url)) return false;
    // Opening the page and anchor already at this place adds no second step to the history.
    if (history_.empty() || history_[at_] != page_) {
        // Pages ahead of the place are dropped: with A, B, C and the place at B, opening D leaves
        // A, B, D with the place at D.
        if (!history_.empty()) history_.resize(at_ + 1);
        history_.push_back(page_);
        at_ = history_.size() - 1;
    }
    UpdateButtons();
    return true;
}

bool THelpForm::GoBack()
{
    // The place moves only once the page is shown, so a page that has since vanished leaves both
    // history and view as they are. The test for 0 must come before at_ - 1 is used.
    if (history_.empty() || at_ == 0 || !OpenPage(history_[at_ - 1])) return false;
    --at_;
    UpdateButtons();
    return true;
}

bool THelpForm::GoForward()
{
    // Adding to at_ instead of subtracting from size() keeps the test right for an empty history.
    if (at_ + 1 >= history_.size() || !OpenPage(history_[at_ + 1])) return false;
    ++at_;
    UpdateButtons();
    return true;
}

void THelpForm::UpdateButtons()
{
    butBack->setEnabled(!history_.empty() && at_ > 0);
    butForward->setEnabled(at_ + 1 < history_.size());
}

// Shows a page of the help folder or returns false with view and page_ unchanged. It leaves the
// history alone, which is up to the callers.
bool THelpForm::OpenPage(const QUrl& url)
{
    if (folder_.isEmpty() || !url.isLocalFile()) return false;
    const QString file = QFileInfo(url.toLocalFile()).canonicalFilePath();
    // The canonical path has its ".." and symbolic links resolved, so the prefix tells where the
    // file really lies. The slash matters: without it the folder "/h/en" would also admit
    // "/h/en2/a.htm".
    if (file.isEmpty() || !file.startsWith(folder_ + QLatin1Char('/'))) return false;
    std::string read;
    if (ReadUserFile(QFile::encodeName(file).toStdString(), kHelpFileBound, read) != KESL::PlainFile::Ok) return false;
    const QByteArray bytes = QByteArray::fromStdString(read);
    const QUrl page = QUrl::fromLocalFile(file);
    // Another anchor of the same page only scrolls; the text is not set again.
    if (page != QUrl(page_.toString(QUrl::RemoveFragment))) {
        // Pictures resolve against the page, and the view loads them only
        // from the folder.
        htmlHelp->document()->setBaseUrl(page);
        htmlHelp->setHtml(Decoded(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    }
    page_ = page;
    if (url.hasFragment()) {
        page_.setFragment(url.fragment(QUrl::FullyDecoded), QUrl::DecodedMode);
        htmlHelp->scrollToAnchor(url.fragment(QUrl::FullyDecoded));
    } else {
        // Needed also when the page was not set again, since it may be scrolled down to an anchor.
        htmlHelp->moveCursor(QTextCursor::Start);
        htmlHelp->ensureCursorVisible();
    }
    // Comes after page_ has its final value with anchor, as the search compares the entries with
    // it.
    FollowPage();
    return true;
}

// Each path returns true, so the view never follows a link itself and every page passes the checks
// of OpenPage.
bool THelpForm::htmlHelpHotSpotClick(const QString& target)
{
    const QUrl link(target);
    const QString scheme = link.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        OpenLink(target);
        return true;
    }
    if (target.startsWith(QLatin1Char('#'))) {
        // An anchor alone belongs to the page shown; its text is taken literally after the "#".
        QUrl anchor = page_;
        anchor.setFragment(target.mid(1), QUrl::DecodedMode);
        Navigate(anchor);
        return true;
    }
    // Anything else is a page of the folder or nothing.
    Navigate(page_.resolved(link));
    // From context/forms/a.htm the link "../tables/b.htm" resolves to context/tables/b.htm. One
    // that leads out of the folder fails in OpenPage, and the page shown stays.
    return true;
}

void THelpForm::LoadContents()
{
    const QString file = folder_ + QStringLiteral("/Content.hhc");
    const QFileInfo info(file);
    const QDateTime time = info.exists() ? info.lastModified() : QDateTime();
    // An unchanged contents file keeps the tree, and with it the branches the user has opened or
    // closed. A missing file has a null time, so its absence is remembered as well.
    if (file == contentsFile_ && time == contentsTime_) return;
    contentsFile_ = file;
    contentsTime_ = time;
    // Clearing the tree can change its current item, which must not be taken for a choice of the
    // user.
    following_ = true;
    treeContents->clear();
    std::string bytes;
    if (ReadUserFile(QFile::encodeName(file).toStdString(), kHelpFileBound, bytes) == KESL::PlainFile::Ok)
        AddEntries(*treeContents, nullptr, ParseHelpContents(bytes), folder_);
    // The headings stay open, as the help viewer shows them first.
    for (int i = 0; i < treeContents->topLevelItemCount(); ++i) treeContents->topLevelItem(i)->setExpanded(true);
    following_ = false;
}

void THelpForm::FollowPage()
{
    // The entry of the page and anchor shown, else one of the page alone.
    QTreeWidgetItem* exact = nullptr;
    QTreeWidgetItem* same = nullptr;
    const QUrl page = QUrl(page_.toString(QUrl::RemoveFragment));
    // An exact match ends the search; until then the first entry of the same page is kept as the
    // second best.
    for (QTreeWidgetItemIterator it(treeContents); *it && !exact; ++it) {
        const QUrl url = (*it)->data(0, kPageRole).toUrl();
        if (url.isEmpty()) continue;
        // Entries hold the path as the contents file wrote it, while page_ is canonical, so each
        // is brought to that form before comparing.
        const QUrl entry = Canonical(url);
        if (entry == page_) exact = *it;
        else if (!same && QUrl(entry.toString(QUrl::RemoveFragment)) == page) same = *it;
    }
    QTreeWidgetItem* item = exact ? exact : same;
    // setCurrentItem() emits the same signal as a choice by the user; without the flag it would
    // navigate again, to the page alone when only that matched, and lose the anchor.
    following_ = true;
    if (item) {
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
        treeContents->setCurrentItem(item);
        treeContents->scrollToItem(item);
    } else {
        // A page without an entry leaves nothing selected, so that a later choice of any entry
        // counts as a change.
        treeContents->setCurrentItem(nullptr);
        treeContents->clearSelection();
    }
    following_ = false;
}

void THelpForm::treeContentsChange(QTreeWidgetItem* item)
{
    if (following_ || !item) return;
    const QUrl url = item->data(0, kPageRole).toUrl();
    if (url.isEmpty()) {
        // A heading has no page to show and opens its branch instead.
        item->setExpanded(true);
        return;
    }
    // The comparison includes the anchor, so an entry for another place in the same page still
    // navigates.
    if (Canonical(url) != page_) Navigate(url);
}

void THelpForm::CollectTexts(TextContainer& container)
{
    // Only an empty name is filled, from the title in windows-1251, so an existing translation is
    // not overwritten.
    if (container.name.empty()) container.name = KESL::Utf8ToCp1251(windowTitle().toStdString());
}

void THelpForm::ApplyTexts(TextContainer& container)
{
    // An empty name or "-" leaves the title as it is.
    if (!container.name.empty() && container.name != "-")
        setWindowTitle(Decoded(container.name));
    textComponents.SetFontCharset(container.charset);
}
