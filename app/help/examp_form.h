#pragma once
// The examples window: the shipped page of example tasks of the current
// language. An example link closes the window and hands its task file to
// the owner; web and mail links leave through the one door for links; any
// other link the view follows itself.
#include <QDialog>
#include <functional>
#include <string>

#include "app/translation/component_registry.h"

class LangMulti;
class QCheckBox;
class QPushButton;
class THtmlView;

class TExampForm : public QDialog {
public:
    // The languages are borrowed; the program folder is where the examples
    // are looked for. The page is loaded once the window is made.
    TExampForm(LangMulti& langs, std::string programFolder, QWidget* owner = nullptr);
    ~TExampForm() override;

    // Components.
    THtmlView* htmlExamp;
    QCheckBox* chkNotShow;
    QPushButton* btnOK;
    TComponentRegistry textComponents{this};

    // True once the page was found and loaded.
    bool isLoaded = false;
    // The examples folder of the last load, ending in "/", with forward
    // slashes only.
    std::string folder;
    // An example's task file, absolute and UTF-8; the window has closed
    // already.
    std::function<void(const std::string& file)> OnOpenExample;

    void FormCreate();
    // The current language's page: from the program folder's
    // "examp/<code>/", else "../../examp/<code>/" above it; references
    // written relative to that folder are made absolute.
    void LoadPage();
    // True when the link was taken here.
    bool htmlExampHotSpotClick(const QString& target);
    void htmlExampMouseMove();

    // The page's text (UTF-8) with the folder put in front of every
    // src=", "file:/// and "q6d: reference.
    static std::string RewriteReferences(const std::string& page, const std::string& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LangMulti& langs_;
    std::string programFolder_;
};

// The one examples window while it exists.
extern TExampForm* ExampForm;
