#include "application.h"
#include "engine/init.h"
#include "main_form.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PrepareApplication(app);
    initKESL();
    TMainForm form;
    form.show();
    return app.exec();
}
