/*
 * Shows the example page of the current language and passes a chosen example to the owner. The
 * constructor builds the window, applies the language's texts and ends with LoadPage, which finds
 * the folder, decodes the page, makes its references absolute and gives it to the view. Those
 * absolute references are what htmlExampHotSpotClick later receives, so an example link already
 * carries the full path of its task file.
 */
#include "app/help/examp_form.h"

#include "app/alerts/alert_form.h"
#include "app/lang/lang.h"
#include "app/platform/html_view.h"
#include "app/platform/links.h"
#include "io/cp1251.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <algorithm>
#include <fstream>
#include <utility>

TExampForm* ExampForm = nullptr;

namespace {

constexpr int kBlock = 1023;

// The file as the page reader takes it: blocks of up to 1023 bytes, each
// ending at its first zero byte, until the first short block.
bool ReadPage(const std::string& path, std::string& page)
{
    // Binary mode keeps the bytes as they are, so that the block borders fall where they are
    // counted.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char block[kBlock];
    for (;;) {
        in.read(block, kBlock);
        const std::streamsize n = in.gcount();
        page.append(block, std::find(block, block + n, '\0'));
        // A file of exactly 2046 bytes takes three reads: two full ones and one of 0 bytes, which
        // appends nothing and ends the loop.
        if (n < kBlock) break;
    }
    return true;
}

void InsertAfterEach(std::string& text, const std::string& pattern, const std::string& insert)
{
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + pattern.size() + insert.size())) {
        // The search goes on after the inserted folder, never through it.
        text.insert(at + pattern.size(), insert);
    }
}

bool StartsWith(const QString& text, const char* prefix) { return text.startsWith(QLatin1String(prefix)); }

}  // namespace

TExampForm::TExampForm(LangMulti& langs, std::string programFolder, QWidget* owner)
    : QDialog(owner), langs_(langs), programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("ExampForm"));
    setWindowTitle(QStringLiteral("Examples"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(449, 489);

    htmlExamp = new THtmlView(this, QStringLiteral("htmlExamp"), nullptr);
    htmlExamp->setGeometry(0, 0, 449, 401);
    htmlExamp->setFrameShape(QFrame::Box);
    htmlExamp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    htmlExamp->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    htmlExamp->document()->setDocumentMargin(8);
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    htmlExamp->document()->setDefaultFont(font);
    htmlExamp->OnHotSpotClick = [this](const QString& target) { return htmlExampHotSpotClick(target); };
    // Without tracking, Qt reports moves only while a button is held, and htmlExampMouseMove would
    // not run on plain hovering.
    htmlExamp->viewport()->setMouseTracking(true);
    htmlExamp->viewport()->installEventFilter(this);

    chkNotShow = new QCheckBox(QStringLiteral("not show this window next time"), this);
    chkNotShow->setObjectName(QStringLiteral("chkNotShow"));
    chkNotShow->setGeometry(8, 401, 441, 41);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(24, 448, 401, 33);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(kAnswerOk); });

    textComponents.Add(htmlExamp, TextKind::HTMLViewer);
    textComponents.Add(chkNotShow, TextKind::CheckBox);
    textComponents.Add(btnOK, TextKind::Button);
    if (LangText* lang = CurrentLanguage(langs_)) lang->ApplyForm(textComponents).CollectForm(textComponents);
    ExampForm = this;
    FormCreate();
}

TExampForm::~TExampForm()
{
    // A newer window that has registered itself in the meantime keeps its place.
    if (ExampForm == this) ExampForm = nullptr;
}

void TExampForm::FormCreate() { LoadPage(); }

std::string TExampForm::RewriteReferences(const std::string& page, const std::string& folder)
{
    std::string text = page;
    // With the folder "C:/p/examp/en/", src="a.png" becomes src="C:/p/examp/en/a.png", and
    // "q6d:one" becomes "q6d:C:/p/examp/en/one". The match is exact, so other spellings such as
    // SRC=" stay relative.
    InsertAfterEach(text, "src=\"", folder);
    InsertAfterEach(text, "\"file:///", folder);
    InsertAfterEach(text, "\"q6d:", folder);
    return text;
}

void TExampForm::LoadPage()
{
    // Cleared first, so that the early return below leaves it false when no page can be read.
    isLoaded = false;
    const std::string code = langs_.GetCurrentCode();
    std::string chosen = programFolder_ + "/examp/" + code + "/";
    if (!QFileInfo(QString::fromStdString(chosen + "index.htm")).isFile())
        chosen = programFolder_ + "/../../examp/" + code + "/";
    // The folder goes into URLs within the page, where only the forward slash separates; this must
    // happen before RewriteReferences uses it.
    std::replace(chosen.begin(), chosen.end(), '\\', '/');
    folder = chosen;

    std::string bytes;
    if (!ReadPage(folder + "index.htm", bytes)) return;
    // The page is windows-1251 and the folder UTF-8: decoded first, so a
    // folder with letters of any script stays as it is.
    const std::string page = RewriteReferences(KESL::Cp1251ToUtf8(bytes), folder);
    // The view gets its folder before the page, so it is already in force when the page's pictures
    // are asked for.
    htmlExamp->SetLocalFolder(QString::fromStdString(folder));
    htmlExamp->LoadFromHtml(QString::fromStdString(page));

    const std::size_t open = page.find("<title>");
    if (open != std::string::npos) {
        // 7 is the length of "<title>". If either tag is missing or not in lower case, the window
        // keeps the title it has.
        const std::size_t begin = open + 7;
        const std::size_t close = page.find("</title>", begin);
        if (close != std::string::npos)
            setWindowTitle(QString::fromStdString(page.substr(begin, close - begin)));
    }
    isLoaded = true;
}

bool TExampForm::htmlExampHotSpotClick(const QString& target)
{
    if (StartsWith(target, "q6d:")) {
        // The window stays on top of others, so it is closed before the owner opens the example;
        // mid(4) drops "q6d:" and leaves the path.
        done(kAnswerOk);
        if (OnOpenExample) OnOpenExample(target.mid(4).toStdString());
        return true;
    }
    if (StartsWith(target, "http:") || StartsWith(target, "https:") || StartsWith(target, "mailto:")) {
        OpenLink(target);
        return true;
    }
    // The view then follows the link itself, for instance to an anchor of the page.
    return false;
}

// After a move over the page the keys go to it and no longer to the check box or the button.
void TExampForm::htmlExampMouseMove() { htmlExamp->setFocus(); }

bool TExampForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == htmlExamp->viewport() && event->type() == QEvent::MouseMove) htmlExampMouseMove();
    // The move is only observed, not consumed, so the view still handles it.
    return QDialog::eventFilter(watched, event);
}
