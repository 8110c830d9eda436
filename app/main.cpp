#include "app/calc/q6d_thread.h"
#include "app/platform/application.h"
#include "app/shell/main_form.h"
#include "app/shell/program_start.h"
#include "engine/init.h"
#include "render/gl/mesa_gl.h"
#include "render/gl_layer.h"

int main(int argc, char** argv)
{
    // The engine's tables exist before the application object and before
    // any window asks a job for its parts.
    initKESL();
    TApplication app(argc, argv);
    PrepareApplication(app);
    PrepareProgram(app);
    // A painter takes its quadric from the layer of its thread when its view
    // is made, so the layer is in place before any view.
    KESL::Q6D::GLInstall glLayer(KESL::Q6D::MesaLayer());
    return RunGuarded([&app] {
        const std::unique_ptr<TProgramWindows> windows = CreateProgramWindows();
        windows->mainForm->show();
        const int code = app.exec();
        // No thread object may go while its thread still runs.
        TQ6DThread::StopAll();
        return code;
    });
}
