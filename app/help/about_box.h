#pragma once
// The About window: a borderless card the size of its background picture,
// showing a page built anew at each showing from the current language's
// "about" texts and the maker's details. Help links open topics of the
// help through the owner, web and mail links leave through the one door
// for links.
#include <QDialog>
#include <QPixmap>
#include <functional>
#include <string>
#include <vector>

#include "app/lang/lang_text.h"
#include "app/translation/component_registry.h"

class LangMulti;
class THtmlView;

// The maker's details: settings of the shipped file "about/about.ini";
// the "ru" pair is the Russian page's.
struct TAboutMaker {
    std::string web;
    std::string mail;
    std::string webRu;
    std::string mailRu;
    std::string phone;
    std::string copyright;

    // Read from the file; what it lacks stays empty. UTF-8.
    static TAboutMaker Load(const std::string& file);
};

class TAboutBox : public QDialog, public TextHooks {
public:
    static constexpr const char* kVersion = "3.40";
    static constexpr int kBuild = 103;

    // The languages are borrowed; the pictures and the maker's details are
    // read from the program folder's "about/".
    TAboutBox(LangMulti& langs, std::string programFolder, QWidget* owner = nullptr);
    ~TAboutBox() override;

    // Components.
    THtmlView* htmlAbout;
    QPixmap imgBkg;
    QPixmap imgOk;
    // Picture 0 is the logo, picture n the one a page names "mod:n".
    std::vector<QPixmap> ilistModif;
    TComponentRegistry textComponents{this, this};

    TAboutMaker maker;
    // Opens a topic of the current language's help; set by the owner.
    std::function<bool(const std::string& topic)> OnShowHelpTopic;
    // Whether that help holds the topic; without it no help link is shown.
    std::function<bool(const std::string& topic)> OnHelpTopicExists;

    // Modal, unless it is shown already.
    void Execute();
    void FormCreate();
    // Builds the page and shows it from its top.
    void FormShow();
    // The page for the language (its "about" texts, engine texts; empty
    // ones are given their defaults) and the maker's details. A help link
    // whose topic the help lacks is left out: its picture stays, the
    // licence line goes.
    static std::string BuildPage(LangText& lang, const TAboutMaker& maker,
                                 const std::function<bool(const std::string& topic)>& hasTopic);
    // With every help topic there.
    static std::string BuildPage(LangText& lang, const TAboutMaker& maker);
    // The picture a page name stands for; null for other names.
    QPixmap htmlAboutBitmapRequest(const QString& name) const;
    // True when the link was taken here.
    bool htmlAboutHotSpotClick(const QString& target);

    void CollectTexts(TextContainer& container) override;
    void ApplyTexts(TextContainer& container) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LangMulti& langs_;
    std::string programFolder_;
};

// The one About window while it exists.
extern TAboutBox* AboutBox;
