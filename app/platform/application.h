#pragma once
// What the program and the GUI tests do once the application object exists,
// and the application object itself.
#include <QApplication>
#include <exception>
#include <functional>

// The program's application object: an exception that leaves an event
// handler is shown by the exception display and the loop goes on, as the
// window library the program was written for did.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;

    // How long a tool tip stays up, in ms, for widgets that do not say.
    int hintHidePause = -1;
};

// Names the settings' organisation and application "quadrova-solo", puts
// number formatting back to the C locale, which Qt takes from the
// environment, and gives the windows the default font they were laid out
// for (kDefaultFont); a tool tip that names a file is shown as plain text
// (GuardToolTips).
void PrepareApplication(QApplication& app);

// The windows' sizes and column widths are those of the window library the
// program was made with, in the pixels of its default font (8 points at
// 96 dpi, 11 pixels high). An Arial-metric font of that pixel size holds
// the same texts in the same widths; the desktop's larger default does not.
inline constexpr const char* kDefaultFont = "Liberation Sans";
inline constexpr int kDefaultFontPixels = 11;

// The exception display: an error box through the modal seam with the
// exception's text (an engine text), empty for anything that is not a
// std::exception.
void ShowException(const std::exception* error);
// The body's result; an exception leaving it is shown, and the result is
// then 1.
int RunGuarded(const std::function<int()>& body);

// Waiting on the window thread: its events are processed as they come (a
// worker's report is one), never sleeping between them, until done holds or
// boundMs passed; objects deleted later then go. Whether done holds.
bool ProcessEventsUntil(const std::function<bool()>& done, int boundMs);
