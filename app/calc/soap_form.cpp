/*
 * Builds the fixed-size dialog for user name, password and server address and runs it modally. The
 * constructor creates the widgets and registers them for translation; Execute then refreshes texts
 * and position through FormShow before the modal loop starts. The buttons only end the dialog with
 * a result code, and what was typed stays in the edit fields.
 */
#include "app/calc/soap_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "app/alerts/alert_form.h"
#include "app/calc/soap_error.h"
#include "app/lang/lang.h"
#include "app/platform/html_label.h"
#include "app/platform/links.h"
#include "app/platform/modal.h"

TSoapForm* SoapForm = nullptr;

namespace {

// Cancel is 2, not QDialog's usual 0, so a result must be compared with 1 and not just tested for
// nonzero.
constexpr int kModalOk = 1;
constexpr int kModalCancel = 2;

QString Screen(const std::string& text) { return QString::fromStdString(LangMulti::ToUtf8(text)); }
std::string Stored(const QString& text) { return LangMulti::FromUtf8(text.toStdString()); }

// An element of the dialog's own texts; its default enters the language
// where it has none.
std::string FormText(LangMulti& langs, const char* key, const std::string& fallback)
{
    // With no current language the fallback is returned and stored nowhere.
    LangText* lang = CurrentLanguage(langs);
    if (!lang) return fallback;
    TextElement& element = lang->forms["SoapForm"][key];
    if (element.name.empty()) element.name = fallback;
    return element.name;
}

template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

TSoapForm::TSoapForm(LangMulti& langs, const TImageList* images, QWidget* owner) : QDialog(owner), langs_(langs)
{
    setObjectName(QStringLiteral("SoapForm"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Parameters of remote connection"));
    setFixedSize(528, 291);

    htmHeader = Named(new THtmlLabel(this, images), "htmHeader");
    htmHeader->setGeometry(0, 0, 528, 94);
    const QString site = ServerSiteLink();
    htmHeader->SetHtml(QStringLiteral("<p align=\"center\"><a href=\"%1\">Register</a> on <a href=\"%2\">%3</a></p>")
                           .arg(ServerRegisterLink().toHtmlEscaped(), site.toHtmlEscaped(),
                                QUrl(site).host().toHtmlEscaped()));
    htmHeader->OnAnchorClick = [](const QString& anchor) { OpenLink(anchor); };

    const int labelLeft = 24, editLeft = 150, editWidth = 330, rowHeight = 24;
    // Label and edit are taken by reference because the members get their widgets here; they hold
    // no valid pointer before.
    auto row = [&](QLabel*& label, const char* labelName, const char* caption, QLineEdit*& edit,
                   const char* editName, int top) {
        label = Named(new QLabel(QString::fromLatin1(caption), this), labelName);
        label->setGeometry(labelLeft, top, editLeft - labelLeft - 8, rowHeight);
        edit = Named(new QLineEdit(this), editName);
        edit->setGeometry(editLeft, top, editWidth, rowHeight);
    };
    row(txtUser, "txtUser", "User Name:", edtUser, "edtUser", 110);
    row(txtPassword, "txtPassword", "Password:", edtPass, "edtPass", 146);
    edtPass->setEchoMode(QLineEdit::Password);
    row(txtAdress, "txtAdress", "Server Adress:", edtURL, "edtURL", 182);
    btnQuadrova = Named(new QToolButton(this), "btnQuadrova");
    btnQuadrova->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    btnQuadrova->setGeometry(editLeft + editWidth + 4, 182, rowHeight, rowHeight);
    connect(btnQuadrova, &QToolButton::clicked, this, [this] { btnQuadrovaClick(); });

    btnOk = Named(new QPushButton(QStringLiteral("OK"), this), "btnOk");
    btnOk->setGeometry(158, 240, 100, 32);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    btnCancel->setGeometry(270, 240, 100, 32);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    // Registration waits until every widget exists, as the registry is given their pointers.
    textComponents.Add(htmHeader, TextKind::HTMLabel);
    for (QLabel* label : {txtUser, txtPassword, txtAdress}) textComponents.Add(label, TextKind::Label);
    for (QLineEdit* edit : {edtUser, edtPass, edtURL}) textComponents.Add(edit, TextKind::Edit);
    textComponents.Add(btnQuadrova, TextKind::SpeedButton);
    for (QPushButton* button : {btnOk, btnCancel}) textComponents.Add(button, TextKind::Button);
    SoapForm = this;
}

TSoapForm::~TSoapForm()
{
    // A dialog created later may have taken over the pointer, which must then stay.
    if (SoapForm == this) SoapForm = nullptr;
}

int TSoapForm::Execute()
{
    // Run before each showing, so a language changed since the last one takes effect.
    FormShow();
    return ShowModal(*this);
}

void TSoapForm::FormShow()
{
    ApplyLanguage();
    // Both points are in pixels: an owner centred at 800,500 puts this 528 by 291 dialog at
    // 537,355.
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
}

void TSoapForm::ApplyLanguage()
{
    if (LangText* lang = CurrentLanguage(langs_)) lang->ApplyForm(textComponents).CollectForm(textComponents);
    setWindowTitle(Screen(FormText(langs_, "Caption", "Parameters of remote connection")));
}

void TSoapForm::btnQuadrovaClick()
{
    // Once the language holds an "Addr" text, that text wins over a Host setting changed later.
    edtURL->setText(Screen(FormText(langs_, "Addr", Stored(DefaultServerAddress()))));
}

void TSoapForm::btnOkClick() { done(kModalOk); }
void TSoapForm::btnCancelClick() { done(kModalCancel); }
// QDialog's own reject would end with 0, which is neither of the two results.
void TSoapForm::reject() { btnCancelClick(); }
