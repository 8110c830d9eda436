#include <QApplication>

#include "app/alerts/alert_form.h"
#include "app/alerts/alert_set_form.h"
#include "app/calc/q6d_thread.h"
#include "app/calc/soap_form.h"
#include "app/help/about_box.h"
#include "app/help/examp_form.h"
#include "app/platform/application.h"
#include "app/shell/main_form.h"
#include "engine/init.h"
#include "render/gl/mesa_gl.h"
#include "render/gl_layer.h"

int main(int argc, char** argv)
{
    // The engine's tables exist before any window asks a job for its parts.
    initKESL();
    QApplication app(argc, argv);
    PrepareApplication(app);
    // A painter takes its quadric from the layer of its thread when its view
    // is made, so the layer is in place before any view.
    KESL::Q6D::GLInstall glLayer(KESL::Q6D::MesaLayer());
    TMainForm form;
    // The dialogs borrow the window's languages and images, so they come
    // after it and go before it.
    TAboutBox aboutBox(form.langs, form.exeDir, &form);
    aboutBox.OnShowHelpTopic = [&form](const std::string& topic) { return form.ShowHelpTopic(topic); };
    TAlertForm alertForm(form.langs, &form.ilistMain);
    TSoapForm soapForm(form.langs, &form.ilistMain, &form);
    TAlertSetForm alertSetForm(form.langs, &form.ilistMain, &form);
    TExampForm exampForm(form.langs, form.exeDir, &form);
    exampForm.OnOpenExample = [&form](const std::string& file) { form.OpenExample(file); };
    form.show();
    const int code = app.exec();
    // No thread object may go while its thread still runs.
    TQ6DThread::StopAll();
    return code;
}
