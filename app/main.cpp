#include <QApplication>

#include "app/platform/application.h"
#include "app/shell/main_form.h"
#include "engine/init.h"

int main(int argc, char** argv)
{
    // The engine's tables exist before any window asks a job for its parts.
    initKESL();
    QApplication app(argc, argv);
    PrepareApplication(app);
    TMainForm form;
    form.show();
    return app.exec();
}
