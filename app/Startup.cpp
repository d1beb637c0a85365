#include "app/Startup.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/About.h"
#include "app/Comm.h"
#include "app/GetHis.h"
#include "app/Main.h"
#include "app/SeriNum.h"
#include "platform/classlib/Application.h"

namespace tarvel {
namespace {
std::string commandLinePort;
}

void SetCommandLinePort(const char* path) { commandLinePort = path ? path : ""; }
const char* CommandLinePort() { return commandLinePort.c_str(); }

void CreateToolWindows(TApplication& app) {
    app.SetTitle(kAppName);
    app.CreateForm(MainForm);
    app.CreateForm(CommForm);
    app.CreateForm(AboutBox);
    app.CreateForm(SerialNum);
    app.CreateForm(GetHisSet);
}

namespace {

// Said where it is always read, then shown where a display is: the box
// needs the application object, which is gone once it failed to be made.
int StartFailed(TApplication* app, const Exception& e) {
    if (e.Message().empty())
        std::fprintf(stderr, "tarvel-bms: cannot start\n");
    else
        std::fprintf(stderr, "tarvel-bms: cannot start: %s\n", e.Message().c_str());
    if (app) app->ShowException(e);
    return 1;
}

}  // namespace

int RunTool(void (*createWindows)(TApplication&)) {
    // Outlives the handlers, which show the box through it.
    std::unique_ptr<TApplication> app;
    try {
        app = std::make_unique<TApplication>(nullptr);
        app->Initialize();
        createWindows(*app);
        app->Run();
    } catch (const Exception& e) {
        return StartFailed(app.get(), e);
    } catch (...) {
        return StartFailed(app.get(), Exception(""));
    }
    return 0;
}

}  // namespace tarvel
