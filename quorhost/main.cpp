// QuorHost: the runtime. One application object, made here; start-up from the command line,
// then the main loop until the run ends.
#include <frame/CLaunchpadFrameApp.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

// Qt lets no exception pass through its event loop: one that escapes an event handler is
// reported here, and the run ends with status 0 as an ended loop does.
class RuntimeApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Report(e.what());
        } catch (...) {
            Report("unknown exception");
        }
        exit(0);
        return false;
    }

private:
    static void Report(const char* what)
    {
        std::fprintf(stderr, "QuorHost: %s\n", what);
        ui::AppMessageBox(std::string("Необработанная ошибка: ") + what, MB_ICONERROR | MB_OK);
    }
};

}

int main(int argc, char** argv)
{
    RuntimeApplication application(argc, argv);
    CLaunchpadFrameApp app;
    const char* exitAfterStart = std::getenv("QUOR_EXIT_AFTER_START");
    app.m_bExitAfterStart = exitAfterStart && std::string(exitAfterStart) == "1";
    if (!app.InitInstance(argc, argv)) {
        app.ExitInstance();
        return 1;
    }
    const int code = app.Run();
    app.ExitInstance();
    return code;
}
