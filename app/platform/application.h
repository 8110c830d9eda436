#pragma once
// What the program and the GUI tests do once the application object exists.
class QApplication;

// Names the settings' organisation and application "quadrova-solo" and puts
// number formatting back to the C locale, which Qt takes from the
// environment.
void PrepareApplication(QApplication& app);
