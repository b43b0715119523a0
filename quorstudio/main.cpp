// QuorStudio: the designer. One application object, made here; the start-up from the
// command line, then the main loop until the main window closes.
#include <shell/CRookDesignerApp.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Qt lets no exception pass through its event loop: one that escapes an event handler is
// said on standard error, and the run goes on.
class DesignerApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "QuorStudio: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "QuorStudio: an unknown exception left the main loop\n");
        }
        return false;
    }
};

}

int main(int argc, char** argv)
{
    DesignerApplication application(argc, argv);
    CRookDesignerApp app;
    if (!app.InitInstance(argc, argv)) {
        const int status = app.ExitCode();
        app.ExitInstance();
        return status;
    }
    // The start's measure: the program ends once its first idle moment is reached.
    const char* exitAfterStart = std::getenv("QUOR_EXIT_AFTER_START");
    if (exitAfterStart && std::string(exitAfterStart) == "1")
        QTimer::singleShot(0, &application, [] { QApplication::quit(); });
    const int status = application.exec();
    app.ExitInstance();
    return status;
}
