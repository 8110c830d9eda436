#pragma once
// The parameters of a remote calculation server: user, password and address.
// They live while the program runs and are written nowhere; nothing in the
// program reads them yet.
#include <QDialog>

#include "app/translation/component_registry.h"

class LangMulti;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class THtmlLabel;
class TImageList;

class TSoapForm : public QDialog {
public:
    // The languages and the images are borrowed and must outlive the dialog.
    TSoapForm(LangMulti& langs, const TImageList* images, QWidget* owner = nullptr);
    ~TSoapForm() override;

    // Components.
    THtmlLabel* htmHeader;
    QLabel* txtUser;
    QLineEdit* edtUser;
    QLabel* txtPassword;
    QLineEdit* edtPass;
    QLabel* txtAdress;
    QLineEdit* edtURL;
    QToolButton* btnQuadrova;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    // The components the language texts reach, in design order.
    TComponentRegistry textComponents{this};

    // FormShow, then the dialog through the modal seam; its modal result
    // (1 OK, 2 Cancel).
    int Execute();
    void FormShow();
    // The current language's texts and caption, as the form shows them.
    void ApplyLanguage();
    // The default server address into edtURL.
    void btnQuadrovaClick();
    void btnOkClick();
    void btnCancelClick();

protected:
    // Escape and the close box answer Cancel as well.
    void reject() override;

private:
    LangMulti& langs_;
};

// The one remote-connection dialog while it exists.
extern TSoapForm* SoapForm;
