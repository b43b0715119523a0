// The application's own commands beside the frame's: the about box, the designer button,
// the updates of the help commands, the help type and the scanner's data.
#include "frame/CLaunchpadFrameApp.h"

#include "frame/CDlgAboutRuntime.h"

#include "FrameResources_p.h"
#include "frame/CMainFrame.h"

#include <interpreter/QuotedLiteral.h>
#include <quorstores/CRookDataEvent.h>
#include <quorstores/CRookThreadMessage.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <waypoint/ProfilePaths.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstring>

namespace {

// The scanner's records are announced to the application object.
class IncomeData : public QObject
{
public:
    explicit IncomeData(CLaunchpadFrameApp& app) : m_app(app) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance()
            && event->type() == CRookDataEvent::EventType) {
            const auto* data = static_cast<CRookDataEvent*>(event);
            m_app.OnIncomeData(data->Channel(), data->ReadEnd());
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CLaunchpadFrameApp& m_app;
};

// The command of the frame that does nothing: it only wakes the loop for the idle turn.
constexpr int WakeUpCode = 2166;

}

void CLaunchpadFrameApp::RegisterApplicationCommands()
{
    ui::CommandRouter& router = Commands();
    router.OnCommand(ID_APP_ABOUT, [this] {
        CDlgAboutRuntime box(GetMainFrame());
        box.OnInitDialog();
        box.exec();
    });
    // The designer is started through the process link, which is not there yet: the button
    // stays disabled and unchecked.
    router.OnUpdate(ID_BUTTON_DESIGNER, [](CCmdUI& state) {
        state.Enable(false);
        state.SetCheck(0);
    });
    for (const std::uint32_t id : {ID_HELP_INDEX, ID_HELP_SEARCH, ID_HELP_USING, ID_HELP_CONTENTS})
        router.OnUpdate(id, [](CCmdUI& state) { state.Enable(true); });
    if (QCoreApplication* application = QCoreApplication::instance()) {
        m_incomeData = std::make_unique<IncomeData>(*this);
        application->installEventFilter(m_incomeData.get());
    }
}

int CLaunchpadFrameApp::GetHelpType()
{
    if (m_helpType < 0)
        m_helpType = static_cast<int>(GetPrivateProfileIntPP("ARM", "HelpType", 0));
    return m_helpType;
}

void CLaunchpadFrameApp::OnIncomeData(int channel, int descriptor)
{
    CRookThreadMessage record;
    if (!record.ReadData(descriptor)) {
        PutInDebug(text::Format("Сканер %d: запись не прочитана целиком и отброшена", channel),
                   0, 0);
        return;
    }
    if (!CRookThreadMessage::IsProcedureName(record.m_strProcedure)) {
        PutInDebug(text::Format("Сканер %d: запись для \"%s\" отброшена: это не имя процедуры",
                                channel, record.m_strProcedure.c_str()),
                   0, 0);
        return;
    }
    // The data as a text: up to its first zero byte.
    std::string data(record.m_data.begin(), record.m_data.end());
    data.resize(std::strlen(data.c_str()));
    // The values go in as literals, so that nothing scanned can change the call.
    const std::string call = "EXECUTE " + record.m_strProcedure + "{"
                             + interp::QuotedLiteral(data) + ","
                             + interp::QuotedLiteral(record.m_strChannel) + "}";
    AddToIdleProc(call.c_str(), false);
    PostCommand(33022, WakeUpCode);
}
