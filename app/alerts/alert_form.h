#pragma once
// The one alert window every message of the program goes through. An alert
// is named by a key; its wording comes from the current language's "alert"
// texts, the caller's text being the fallback. Every answer to a keyed alert
// is kept as a record in the settings, and once "don't show this message
// again" was ticked the record answers later requests without a window.
#include <QDialog>
#include <QIcon>
#include <cstdint>
#include <memory>
#include <string>

#include "app/translation/component_registry.h"

class CheckUpdateThread;
class LangMulti;
class LangText;
class QCheckBox;
class QLabel;
class QPushButton;
class THtmlLabel;
class TImageList;

// Button-set codes, numbered as the platform's message boxes number them.
inline constexpr std::int32_t kAlertOk = 0;
inline constexpr std::int32_t kAlertYesNoCancel = 3;
inline constexpr std::int32_t kAlertYesNo = 4;

// Answer codes; 0 means no answer is remembered.
inline constexpr std::int32_t kAnswerOk = 1;
inline constexpr std::int32_t kAnswerCancel = 2;
inline constexpr std::int32_t kAnswerYes = 6;
inline constexpr std::int32_t kAnswerNo = 7;

// Where the alert records live, one subkey per alert key.
inline constexpr const char* kAlertsKey = "\\Software\\quadrova-solo\\Alerts";

// The record key of an alert key (windows-1251).
QString AlertRecordKey(const std::string& key);
// An alert that is a guard against losing the user's work (another
// program's save of the document): it is asked every time, offers no
// "don't show again", and no stored answer stands in for it.
bool AlwaysAskedAlert(const std::string& key);
// The current language of the manager, null while it holds none.
LangText* CurrentLanguage(LangMulti& langs);

class TAlertForm : public QDialog {
public:
    // The languages and the images are borrowed and must outlive the window.
    TAlertForm(LangMulti& langs, const TImageList* images, QWidget* owner = nullptr);
    ~TAlertForm() override;

    // Components.
    THtmlLabel* HTMLLabelMsg;
    QLabel* imageIcon;
    QPushButton* ButtonOk;
    QPushButton* ButtonYes;
    QPushButton* ButtonNo;
    QPushButton* ButtonCancel;
    QCheckBox* CheckBoxShow;
    // The components the language texts reach, in design order.
    TComponentRegistry textComponents{this};
    // The icon object, kept from one alert to the next.
    QIcon icon;
    // The update check, made when the window is created and gone with it.
    std::unique_ptr<CheckUpdateThread> checkThread;

    // Shows one alert (texts windows-1251) and returns its answer code, or
    // the remembered one without showing anything. An empty key makes an
    // alert without check box and without record; an always-asked one has
    // no check box and is always shown.
    std::int32_t Execute(const std::string& key, const std::string& text, std::int32_t flags);
    // The record's "Value" when its "IsShow" is non-zero, else 0; always 0
    // for an always-asked alert, whatever its record says.
    std::int32_t ReadAnswer(const std::string& key);
    // The key's record; "IsShow" is the state of CheckBoxShow (0 for an
    // always-asked alert).
    void WriteAnswer(const std::string& key, std::int32_t answer, const std::string& text, std::int32_t flags);
    // A record written without showing the alert.
    void StoreAnswer(const std::string& key, std::int32_t answer, const std::string& text, std::int32_t flags,
                     bool notShowAgain);

    // The layout from the measured size of the message.
    void FitToText();
    void SetButtons(std::int32_t flags);
    void ArrangeButtons();
    void SetIcon(std::int32_t flags);

    // Starts the update check; the constructor calls it once.
    void FormCreate();
    // An alert is on the screen, waiting for its answer.
    bool Showing() const { return showing_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Whether the alert shown now may be dismissed without choosing a button.
    bool Dismissable() const { return flags_ != kAlertYesNo; }
    void SetCloseBox(bool shown);

    LangMulti& langs_;
    std::int32_t flags_ = kAlertOk;
    bool showing_ = false;
};

// The one alert window while it exists.
extern TAlertForm* AlertForm;
