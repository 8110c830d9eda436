/*
 * Shows keyed messages in one reusable dialog and keeps the answers in registry records. Execute
 * picks the wording, returns a remembered answer if there is one, and otherwise sets the window up
 * for the given button set, runs it modally and writes the record. The layout steps depend on each
 * other: the text fixes the window size, and the size fixes where the visible buttons go. The
 * button set in flags_ also decides whether Escape and closing are accepted, so it must be set
 * before the window is shown.
 */
#include "app/alerts/alert_form.h"

#include "app/alerts/update_check.h"

#include "app/lang/lang.h"
#include "app/platform/html_label.h"
#include "app/platform/links.h"
#include "app/platform/modal.h"
#include "app/platform/registry.h"
#include "core/strings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <algorithm>
#include <vector>

// Set at the end of the constructor and cleared by the destructor, so it is null whenever no
// window exists.
TAlertForm* AlertForm = nullptr;

namespace {

constexpr int kButtonWidth = 94;
constexpr int kButtonHeight = 32;
constexpr int kMinWidth = 300;
constexpr int kMargin = 12;
// The icon ends at 16 + 42 = 58, so a check box at 70 or lower stays clear of it even under a
// one-line message.
constexpr int kMinCheckTop = 70;

QString ScreenText(const std::string& text) { return QString::fromStdString(LangMulti::ToUtf8(text)); }

QPushButton* MakeButton(QWidget* form, const char* name, const char* caption, int result)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), form);
    button->setObjectName(QString::fromLatin1(name));
    button->resize(kButtonWidth, kButtonHeight);
    // No button answers Enter on its own: the user picks one.
    button->setAutoDefault(false);
    button->setDefault(false);
    // The form is the context object, so the connection goes away with it. It must be a QDialog,
    // since the cast is unchecked and done() ends the modal run with this button's answer code.
    QObject::connect(button, &QPushButton::clicked, form, [form, result] {
        static_cast<QDialog*>(form)->done(result);
    });
    return button;
}

}  // namespace

QString AlertRecordKey(const std::string& key)
{
    return QString::fromLatin1(kAlertsKey) + QLatin1Char('\\') + ScreenText(key);
}

bool AlwaysAskedAlert(const std::string& key) { return key == "file_changed"; }

// An index outside the list is pulled back into it: a negative one gives the first language, and 5
// among three languages gives the last.
LangText* CurrentLanguage(LangMulti& langs)
{
    if (langs.empty()) return nullptr;
    const std::size_t index = langs.current >= 0 ? static_cast<std::size_t>(langs.current) : 0;
    return &langs[std::min(index, langs.size() - 1)];
}

TAlertForm::TAlertForm(LangMulti& langs, const TImageList* images, QWidget* owner) : QDialog(owner), langs_(langs)
{
    setObjectName(QStringLiteral("AlertForm"));
    setWindowTitle(QStringLiteral("Quadrova"));
    HTMLLabelMsg = new THtmlLabel(this, images);
    HTMLLabelMsg->setObjectName(QStringLiteral("HTMLLabelMsg"));
    HTMLLabelMsg->move(84, 16);
    QPalette links = HTMLLabelMsg->palette();
    links.setColor(QPalette::Link, Qt::blue);
    HTMLLabelMsg->setPalette(links);
    // A link in an alert (the offered update) leaves through the one door.
    HTMLLabelMsg->OnAnchorClick = [](const QString& anchor) { OpenLink(anchor); };
    imageIcon = new QLabel(this);
    imageIcon->setObjectName(QStringLiteral("imageIcon"));
    imageIcon->setGeometry(16, 16, 42, 42);
    ButtonOk = MakeButton(this, "ButtonOk", "OK", kAnswerOk);
    ButtonYes = MakeButton(this, "ButtonYes", "Yes", kAnswerYes);
    ButtonNo = MakeButton(this, "ButtonNo", "No", kAnswerNo);
    ButtonCancel = MakeButton(this, "ButtonCancel", "Cancel", kAnswerCancel);
    CheckBoxShow = new QCheckBox(QStringLiteral("don't show this message again"), this);
    CheckBoxShow->setObjectName(QStringLiteral("CheckBoxShow"));
    CheckBoxShow->setGeometry(16, 92, 268, 22);
    setTabOrder(ButtonOk, ButtonYes);
    setTabOrder(ButtonYes, ButtonNo);
    setTabOrder(ButtonNo, ButtonCancel);
    setTabOrder(ButtonCancel, CheckBoxShow);
    SetCloseBox(true);
    // Only a starting size, 300 x 166; FitToText replaces it for each alert that is shown.
    setFixedSize(kMinWidth, 92 + 22 + 8 + kButtonHeight + kMargin);

    // The stored texts go onto the controls, and the design captions enter
    // the language where it has none, so the settings dialog finds the
    // answers' names.
    textComponents.Add(HTMLLabelMsg, TextKind::HTMLabel);
    textComponents.Add(imageIcon, TextKind::Image);
    for (QPushButton* button : {ButtonOk, ButtonYes, ButtonNo, ButtonCancel})
        textComponents.Add(button, TextKind::Button);
    textComponents.Add(CheckBoxShow, TextKind::CheckBox);
    if (LangText* lang = CurrentLanguage(langs_)) lang->ApplyForm(textComponents).CollectForm(textComponents);
    AlertForm = this;
    FormCreate();
}

TAlertForm::~TAlertForm()
{
    // A pending request ends here, before the window it would report to.
    checkThread.reset();
    // Another window may have taken over the pointer in the meantime, and its entry must stay.
    if (AlertForm == this) AlertForm = nullptr;
}

// A second call leaves an existing check alone instead of replacing it.
void TAlertForm::FormCreate()
{
    if (!checkThread) checkThread = std::make_unique<CheckUpdateThread>(langs_, *this);
}

// Qt hides a visible window when its flags are set, so they are touched only when they change.
// CustomizeWindowHint turns off the default title bar buttons, which leaves the close button to
// its own flag.
void TAlertForm::SetCloseBox(bool shown)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (shown) flags |= Qt::WindowCloseButtonHint;
    if (windowFlags() != flags) setWindowFlags(flags);
}

// The language's wording only replaces what is displayed; the record keeps the caller's text. The
// label receives the message even when a remembered answer makes the window unnecessary.
std::int32_t TAlertForm::Execute(const std::string& key, const std::string& text, std::int32_t flags)
{
    std::int32_t remembered = 0;
    std::string message = text;
    // The box is shared by all alerts, so a tick left from the previous one would otherwise end up
    // in this one's record.
    CheckBoxShow->setChecked(false);
    if (key.empty()) {
        CheckBoxShow->setVisible(false);
    } else {
        CheckBoxShow->setVisible(!AlwaysAskedAlert(key));
        remembered = ReadAnswer(key);
        if (LangText* lang = CurrentLanguage(langs_)) {
            const std::string& stored = lang->others["alert"][key].name;
            if (!stored.empty()) message = stored;
        }
    }
    HTMLLabelMsg->SetHtml(ScreenText(KESL::ReplaceAll(message, "\n", "<br/>")));
    if (remembered != 0) return remembered;

    // Must come before SetCloseBox, because Dismissable reads this member.
    flags_ = flags;
    // A Yes/No question has no third answer: closing it would pass for one
    // its caller did not ask for.
    SetCloseBox(Dismissable());
    // FitToText goes first: SetButtons spreads the buttons over the width it sets.
    FitToText();
    SetButtons(flags);
    SetIcon(flags);
    showing_ = true;
    const int result = ShowModal(*this);
    showing_ = false;
    // Rejected is 0, which in a record means that no answer is remembered, so dismissing the
    // window is reported as Cancel. This holds for an alert with only an OK button as well.
    const std::int32_t answer = result == QDialog::Rejected ? kAnswerCancel : result;
    if (!key.empty()) WriteAnswer(key, answer, text, flags);
    return answer;
}

// A non-zero "IsShow" means the window is to be skipped, not shown. If "Value" is missing, the
// result is 0 and the user is asked again.
std::int32_t TAlertForm::ReadAnswer(const std::string& key)
{
    if (AlwaysAskedAlert(key)) return 0;
    TRegistry registry;
    if (!registry.OpenKey(AlertRecordKey(key), false)) return 0;
    const std::optional<std::int32_t> isShow = registry.ReadInteger(QStringLiteral("IsShow"));
    std::int32_t answer = 0;
    if (isShow && *isShow != 0) answer = registry.ReadInteger(QStringLiteral("Value")).value_or(0);
    registry.CloseKey();
    return answer;
}

// If the key cannot be opened the answer is not recorded, and the caller is not told.
void TAlertForm::WriteAnswer(const std::string& key, std::int32_t answer, const std::string& text,
                             std::int32_t flags)
{
    TRegistry registry;
    if (!registry.OpenKey(AlertRecordKey(key), true)) return;
    registry.WriteInteger(QStringLiteral("Value"), answer);
    registry.WriteInteger(QStringLiteral("Flags"), flags);
    registry.WriteString(QStringLiteral("Msg"), ScreenText(text));
    registry.WriteInteger(QStringLiteral("IsShow"), CheckBoxShow->isChecked() && !AlwaysAskedAlert(key) ? 1 : 0);
    registry.CloseKey();
}

void TAlertForm::StoreAnswer(const std::string& key, std::int32_t answer, const std::string& text,
                             std::int32_t flags, bool notShowAgain)
{
    // WriteAnswer takes "IsShow" from the check box, so the wish has to be put there first.
    // Execute clears it again before the next alert.
    CheckBoxShow->setChecked(notShowAgain);
    WriteAnswer(key, answer, text, flags);
}

// A text 100 high puts the check box at 16 + 100 + 12 = 128, the buttons at 128 + 22 + 8 = 158 and
// the window's lower edge at 158 + 32 + 12 = 202. A text 20 high would give 48, so the minimum of
// 70 applies. The width follows the text but never drops below 300.
void TAlertForm::FitToText()
{
    const QSize measured = HTMLLabelMsg->TextSize();
    const int checkTop = std::max(HTMLLabelMsg->y() + measured.height() + kMargin, kMinCheckTop);
    CheckBoxShow->move(CheckBoxShow->x(), checkTop);
    HTMLLabelMsg->resize(measured);
    // The check box keeps its room when it is hidden.
    const int buttonTop = checkTop + CheckBoxShow->height() + 8;
    for (QPushButton* button : {ButtonOk, ButtonYes, ButtonNo, ButtonCancel}) button->move(button->x(), buttonTop);
    const int height = ButtonOk->y() + ButtonOk->height() + kMargin;
    const int width = std::max(HTMLLabelMsg->x() + HTMLLabelMsg->width() + kMargin, kMinWidth);
    setFixedSize(width, height);
    // Only the width is taken from the second measurement; the rows below were placed by the first
    // height, so that one is kept.
    HTMLLabelMsg->resize(HTMLLabelMsg->TextSize().width(), HTMLLabelMsg->height());
}

// The visibility has to be settled before ArrangeButtons runs, since it places just the buttons
// that are not hidden.
void TAlertForm::SetButtons(std::int32_t flags)
{
    ButtonOk->setVisible(flags == kAlertOk);
    ButtonYes->setVisible(flags == kAlertYesNoCancel || flags == kAlertYesNo);
    ButtonNo->setVisible(flags == kAlertYesNoCancel || flags == kAlertYesNo);
    ButtonCancel->setVisible(flags == kAlertYesNoCancel);
    ArrangeButtons();
}

void TAlertForm::ArrangeButtons()
{
    std::vector<QPushButton*> shown;
    for (QPushButton* button : {ButtonOk, ButtonYes, ButtonNo, ButtonCancel}) {
        // isHidden is used because isVisible is false for every child while the window itself is
        // not yet on the screen.
        if (!button->isHidden()) shown.push_back(button);
    }
    // One more gap than buttons, so the divisor is never 0. Two buttons in a width of 300 get a
    // step of 100: their centres lie at 100 and 200, their left edges at 53 and 153.
    const int step = width() / (static_cast<int>(shown.size()) + 1);
    for (std::size_t i = 0; i < shown.size(); ++i)
        shown[i]->move(static_cast<int>(i + 1) * step - shown[i]->width() / 2, shown[i]->y());
}

// A code outside the three known ones leaves the previous alert's icon in place.
void TAlertForm::SetIcon(std::int32_t flags)
{
    if (flags == kAlertOk)
        icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    else if (flags == kAlertYesNoCancel || flags == kAlertYesNo)
        icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    imageIcon->setPixmap(icon.pixmap(imageIcon->size()));
}

// QDialog would reject on Escape, which Execute would report as Cancel. Accepting the event here
// ends its handling, so it does not travel on to a parent widget.
void TAlertForm::keyPressEvent(QKeyEvent* event)
{
    if (!Dismissable() && (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Cancel))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Hiding the close button is not enough, as the window system can still ask for closing, for
// example through a keyboard shortcut. Ignoring the event keeps the question open.
void TAlertForm::closeEvent(QCloseEvent* event)
{
    if (!Dismissable()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
