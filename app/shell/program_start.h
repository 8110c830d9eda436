#pragma once
// The program's windows, made in their fixed order at start and kept until
// the program ends, each also in its global; and the guard around the start
// and the message loop.
#include <QWidget>
#include <functional>
#include <memory>

class QApplication;
class TAboutBox;
class TAlertForm;
class TAlertSetForm;
class TDlgReport;
class TExampForm;
class TMainForm;
class TSoapForm;

struct TProgramWindows {
    TProgramWindows() = default;
    // In the reverse order of their making: the dialogs borrow the main
    // window's languages and images.
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    std::unique_ptr<TMainForm> mainForm;
    std::unique_ptr<TDlgReport> dlgReport;
    std::unique_ptr<TAboutBox> aboutBox;
    std::unique_ptr<TAlertForm> alertForm;
    std::unique_ptr<TSoapForm> soapForm;
    std::unique_ptr<TAlertSetForm> alertSetForm;
    std::unique_ptr<TExampForm> exampForm;
};

// Told of each window right after it is made.
using TWindowMade = std::function<void(QWidget& window)>;
// Every window in its order, the main window first; nothing is shown.
std::unique_ptr<TProgramWindows> CreateProgramWindows(const TWindowMade& made = {});

// The program's own settings on the application object: its title, the
// hint pause.
void PrepareProgram(QApplication& app);
