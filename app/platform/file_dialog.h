#pragma once
// The open and save dialogs as the program sets them up: a title, a filter
// in the window library's form ("Text|*.ext|Text|*.ext"), a default
// extension and the file name. They run through the modal seam and never
// ask about overwriting a file: the program does that itself.
#include "app/platform/modal.h"

class TFileDialog {
public:
    QString Title;
    QString Filter;
    QString DefaultExt;
    QString FileName;
    // The folder the dialog opens in; empty (or gone) for the folder of the
    // file chosen last, or the user's documents before any.
    QString InitialDir;

    // True when the user chose a name; FileName then holds it.
    bool Execute(QWidget* parent = nullptr);

    // Text and pattern pairs; several patterns are separated by ";".
    static QList<TFileFilter> ParseFilter(const QString& filter);
    // Appends the extension, with one dot, to a name that has none.
    static QString WithDefaultExt(const QString& fileName, const QString& defaultExt);
    // The existing folder a dialog opens in for the initial folder given.
    static QString StartFolder(const QString& initialDir);

protected:
    explicit TFileDialog(TFileRequest::Kind kind) : kind_(kind) {}

private:
    TFileRequest::Kind kind_;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog() : TFileDialog(TFileRequest::Kind::Open) {}
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog() : TFileDialog(TFileRequest::Kind::Save) {}
};
