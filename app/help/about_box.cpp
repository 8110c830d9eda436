/*
 * Shows a borderless modal card covered by one HTML view, and closes it on the OK link or on a key
 * that yields text. The constructor reads the maker's details and, through FormCreate, the
 * pictures. Each showing runs showEvent and then FormShow, where BuildPage joins the current
 * language's texts with those details into a windows-1251 page. The page only names its pictures,
 * and htmlAboutBitmapRequest answers the view from the ones loaded. Clicked links come back to
 * htmlAboutHotSpotClick, which closes the window, hands a topic to the owner or opens a link.
 */
#include "app/help/about_box.h"

#include "app/alerts/alert_form.h"
#include "app/lang/lang.h"
#include "app/platform/html_view.h"
#include "app/platform/links.h"
#include "app/platform/modal.h"
#include "io/cp1251.h"

#include <QBitmap>
#include <QBuffer>
#include <cstdio>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTextDocument>
#include <utility>

TAboutBox* AboutBox = nullptr;

namespace {

// The page's pictures come from the box before anything else is asked.
class TAboutView : public THtmlView {
public:
    explicit TAboutView(TAboutBox& box) : THtmlView(&box, QStringLiteral("htmlAbout"), nullptr), box_(box) {}

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::ImageResource) {
            const QPixmap picture = box_.htmlAboutBitmapRequest(name.toString(QUrl::None));
            if (!picture.isNull()) return picture;
        }
        return THtmlView::loadResource(type, name);
    }

private:
    TAboutBox& box_;
};

// The element's text, its default entering the store when it is empty.
const std::string& Text(TextContainer& about, const char* key, const std::string& fallback)
{
    // The reference points into the language's own store, so a default written here is what later
    // readers of the element find too.
    TextElement& element = about[key];
    if (element.name.empty()) element.name = fallback;
    return element.name;
}

// Only the first placeholder is filled; every other character stays.
std::string Fill(const std::string& text, const std::string& placeholder, const std::string& value)
{
    // "Version: %s" with "3.40" becomes "Version: 3.40"; a translation that lost its placeholder
    // is returned as it is, without the value.
    const std::size_t at = text.find(placeholder);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + value + text.substr(at + placeholder.size());
}

// The maker's details are UTF-8 while the language's texts are windows-1251; both end up in one
// page, so the details are converted before they are joined.
std::string Cp(const std::string& utf8) { return KESL::Utf8ToCp1251(utf8); }

QPixmap Picture(const std::string& folder, const char* name)
{
    return QPixmap(QFile::decodeName(QByteArray::fromStdString(folder + "/about/" + name)));
}

// White shows the page through, as on the design.
QPixmap WhiteTransparent(QPixmap picture)
{
    // The mask covers the white pixels, so every pure white pixel turns transparent, also one
    // inside the drawing. A null picture is passed on as it is, and FormCreate has ended its loop
    // before that.
    if (!picture.isNull()) picture.setMask(picture.createMaskFromColor(Qt::white));
    return picture;
}

}  // namespace

TAboutMaker TAboutMaker::Load(const std::string& file)
{
    // A value that holds a comma must stand in quotes in the file: QSettings reads an unquoted one
    // as a list, and toString() of a list of several items is empty.
    const QSettings ini(QFile::decodeName(QByteArray::fromStdString(file)), QSettings::IniFormat);
    auto value = [&ini](const char* key) { return ini.value(QLatin1String("Maker/") + QLatin1String(key)).toString().toStdString(); };
    // The values fill the struct by position, so this order must stay that of the fields in
    // TAboutMaker.
    return {value("Web"), value("Mail"), value("WebRu"), value("MailRu"), value("Phone"), value("Copyright")};
}

// The view must exist before its texts are registered and before FormCreate, which fits it to the
// window. The page is not built here but at each showing, so a language chosen later is still
// taken up.
TAboutBox::TAboutBox(LangMulti& langs, std::string programFolder, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), langs_(langs), programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    resize(524, 504);
    htmlAbout = new TAboutView(*this);
    htmlAbout->setFrameShape(QFrame::NoFrame);
    htmlAbout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    htmlAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    htmlAbout->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    htmlAbout->document()->setDocumentMargin(8);
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    htmlAbout->document()->setDefaultFont(font);
    htmlAbout->document()->setDefaultStyleSheet(QStringLiteral("a { text-decoration: none; color: white; }"));
    htmlAbout->OnHotSpotClick = [this](const QString& target) { return htmlAboutHotSpotClick(target); };
    // The view hands each picture's source as the page wrote it ("OK",
    // "LOGO"): without its answer the OK button, the window's only close
    // button, showed as a missing picture.
    htmlAbout->OnImageRequest = [this](const std::string& source) {
        QByteArray png;
        const QPixmap picture = htmlAboutBitmapRequest(QString::fromStdString(source));
        if (picture.isNull()) return png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return png;
    };
    // The window sees every key first.
    htmlAbout->installEventFilter(this);
    // Key and mouse events of a scrolling view may arrive at the view or at its viewport, so both
    // are watched; eventFilter treats them alike.
    htmlAbout->viewport()->installEventFilter(this);

    textComponents.Add(htmlAbout, TextKind::HTMLViewer);
    // Without a current language the window simply keeps the state it was designed with. Otherwise
    // the language is applied first, and what is collected is the window as that left it.
    if (LangText* lang = CurrentLanguage(langs_)) lang->ApplyForm(textComponents).CollectForm(textComponents);
    maker = TAboutMaker::Load(programFolder_ + "/about/about.ini");
    AboutBox = this;
    FormCreate();
}

TAboutBox::~TAboutBox()
{
    // Only the box that is still registered clears the pointer; a newer one that has taken its
    // place stays reachable.
    if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::FormCreate()
{
    imgBkg = Picture(programFolder_, "background.png");
    imgOk = Picture(programFolder_, "ok.png");
    ilistModif.clear();
    // The pictures must be numbered without a gap from mod0.png, as the first missing or
    // unreadable one ends the list. With mod0 to mod3 there, the list has four entries and "mod:3"
    // is the last; were mod2 missing, "mod:3" would find nothing.
    for (int n = 0;; ++n) {
        const QPixmap picture = Picture(programFolder_, ("mod" + std::to_string(n) + ".png").c_str());
        if (picture.isNull()) break;
        ilistModif.push_back(WhiteTransparent(picture));
    }
    // The window takes the background's size first, and the view then fills it. Without a
    // background the 524 by 504 of the constructor stays.
    if (!imgBkg.isNull()) setFixedSize(imgBkg.size());
    htmlAbout->setGeometry(rect());
}

void TAboutBox::Execute()
{
    // A second call while the window is up must not start another modal run of the same window.
    if (isVisible()) return;
    ShowModal(*this);
}

// Building the page may change the language: Text() stores a default in each element found empty,
// which is why lang is not const. The result is windows-1251 throughout.
std::string TAboutBox::BuildPage(LangText& lang, const TAboutMaker& maker)
{
    TextContainer& about = lang.others["about"];
    // Only the code "ru" selects the second pair of addresses and adds the phone line; every other
    // language gets the first pair.
    const bool ru = lang.code == "ru";
    const std::string web = Cp(ru ? maker.webRu : maker.web);
    const std::string mail = Cp(ru ? maker.mailRu : maker.mail);
    const std::string version = Fill(Text(about, "version", "Version: %s"), "%s", kVersion);
    char build[16];
    // The number is padded to four digits before it replaces the placeholder as plain text: 103
    // gives "0103", and the default text becomes "Build: 0103".
    std::snprintf(build, sizeof build, "%04d", kBuild);
    const std::string buildText = Fill(Text(about, "build", "Build: %04d"), "%04d", build);
    const std::string product = Text(about, "text", "Cargo optimal packind<br/>for vehicle");
    const std::string license = Text(about, "license", "LICENSE AGREEMENT");
    const std::string copyright = Text(about, "copyright", Cp(maker.copyright));

    std::string page;
    // BKG, and LOGO, mod:3 and OK below, are not files but names that htmlAboutBitmapRequest
    // knows; renaming one here means renaming it there.
    page += "<HTML><BODY BACKGROUND=\"BKG\">\n";
    page += "<table width='100%' border='0' ";
    page += "HSPACE='0' VSPACE='0' CELLSPACING='0' CELLPADDING='0' height='100%'><tr>\n";
    page += "<td align='left' valign='top'>\n";
    page += "<a href=\"help:about_us.htm\"><img src='LOGO' border='0'/></a>";
    page += "</td><td rowspan='2' width='100%' align='right' valign='top'>\n";
    page += "<a href=\"help:modif.htm\"><img src='mod:3' border='0'/></a>";
    page += "<br/><b><font face='Arial' size='3' color='black'>" + version + "</font></b>";
    page += "<br/><code><font size='2' color='black'></code>" + buildText + "</font>";
    page += "</td></tr><tr height='100%'><td align='right' valign='top'>\n";
    page += "<a href='" + web + "'><font size='1' color='#107748d'>" + web + "</font></a>";
    page += "<br/><a href='mailto:" + mail + "'><font size='1' color='#107748d'>mail:" + mail + "</font></a>";
    if (ru) page += "<br/><nobr><font size='1' color='#107748d'>phone:" + Cp(maker.phone) + "</font></nobr>";
    page += "</td>\n";
    page += "</tr><tr>\n";
    page += "<td colspan='2' width='100%' align='center' valign='bottom'>\n";
    // The texts enter the page as markup, not escaped, so a translation may hold tags, as the
    // default product text does with its line break.
    page += "<b><font size='3' color='#107748d'>" + product + "</font></b>";
    // The target "OK" is what htmlAboutHotSpotClick, after lowering its case, takes as the closing
    // link.
    page += "<br/><a name='OK' href='OK'><img src='OK' border='0'/></a>";
    page += "<br/><a href=\"help:license.htm\"><font size='1' color='#107748d'>" + license + "</font></a>";
    page += "<br/><font size='1' color='#107748d'>" + copyright + "</font>";
    page += "</td>\n";
    page += "</tr></table>\n";
    page += "<a name='END'/>";
    page += "\n</BODY></HTML>";
    return page;
}

void TAboutBox::FormShow()
{
    LangText* lang = CurrentLanguage(langs_);
    if (!lang) return;
    std::string page = BuildPage(*lang, maker);
    // The page's colour has a digit too many; the viewer it was made for
    // read its first six.
    for (std::size_t at = page.find("#107748d"); at != std::string::npos; at = page.find("#107748d", at))
        page.erase(at + 7, 1);
    htmlAbout->LoadFromString(page);
    // The view's scroll bars are hidden, so a position left from an earlier showing has to be
    // reset here.
    htmlAbout->verticalScrollBar()->setValue(0);
}

QPixmap TAboutBox::htmlAboutBitmapRequest(const QString& name) const
{
    if (name == QLatin1String("BKG")) return imgBkg;
    if (name == QLatin1String("OK")) return imgOk;
    std::size_t index = 0;
    if (name == QLatin1String("LOGO")) {
        index = 0;
    } else if (name.startsWith(QLatin1String("mod:"))) {
        // "mod:3" gives 3; "mod:x", "mod:" and "mod:-1" give a null picture.
        bool number = false;
        const int n = name.mid(4).toInt(&number);
        if (!number || n < 0) return {};
        index = static_cast<std::size_t>(n);
    } else {
        return {};
    }
    // A number past the loaded pictures is no error: the caller gets a null picture, as for an
    // unknown name.
    return index < ilistModif.size() ? ilistModif[index] : QPixmap();
}

bool TAboutBox::htmlAboutHotSpotClick(const QString& target)
{
    // Lowering the case lets "OK" and "HELP:" match the tests below; the topic handed to the owner
    // is therefore in lower case as well.
    const QString link = target.toLower();
    if (link.startsWith(QLatin1String("help:"))) {
        // "help:license.htm" hands over "license.htm". The link counts as taken even when no
        // handler is set or the topic does not open, so the view does not try to follow it.
        if (OnShowHelpTopic) OnShowHelpTopic(link.mid(5).toStdString());
        return true;
    }
    if (link == QLatin1String("ok")) {
        done(kAnswerOk);
        return true;
    }
    if (link.startsWith(QLatin1String("http:")) || link.startsWith(QLatin1String("mailto:"))) {
        OpenLink(link);
        return true;
    }
    return false;
}

// Only the character set is passed to the view; its text is written by FormShow.
void TAboutBox::ApplyTexts(TextContainer& container) { SetFontCharset(htmlAbout, container.charset); }

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // A letter or Space yields text and closes the window; Shift alone or an arrow key yields none
    // and goes to the dialog.
    if (!event->text().isEmpty()) {
        done(kAnswerOk);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // The focused view would otherwise use the key itself and keyPressEvent would not see it;
    // returning true stops the key here once the window is closed.
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
        done(kAnswerOk);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
