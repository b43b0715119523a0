// The deferred actions an update of the repository leaves for the designer: one action run,
// the batch run of the pending ones into the log (switch A), and the dialog of command 1162.
#include "shell/CDeferredActionDlg.h"
#include "shell/CMainFrame.h"
#include "shell/CRookDesignerApp.h"
#include "StudioResources_p.h"

#include <quordata/CDatabaseEx.h>
#include <quorstores/CDeferredActions.h>

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Runs the deferred actions kept by CDeferredActions, either all at once into the log or from a
// dialog with a list. Both ways go through RunDeferredAction, which returns 1 for a done action
// and 0 for one that could not be run, and both mark an action as passed only after a 1. A failed
// action does not stop the ones after it, but it turns the overall status to 0, and then the
// passed actions are not cleared. RunBatch turns that status into the program's exit code.
constexpr std::uint32_t DialogId = 1192;
constexpr int ListId = 9075;
// The item's state is kept next to the action's id, which sits in Qt::UserRole itself.
constexpr int StateRole = Qt::UserRole + 1;

// The designer's commands; an action's command is looked up ignoring case.
constexpr const char* Commands[] = {"CompileZ"};

// The arguments split at commas, blanks trimmed; no part for an empty text, none after a
// comma at the very end.
std::vector<std::string> SplitArguments(const std::string& arguments)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // "7.2, 1" gives "7.2" and "1"; "a,,b" gives three parts with an empty one in the middle; "a,"
    // gives just "a", because start then equals the size and the loop ends.
    while (start < arguments.size()) {
        std::size_t comma = arguments.find(',', start);
        if (comma == std::string::npos)
            comma = arguments.size();
        parts.emplace_back(text::TrimView(std::string_view(arguments).substr(start, comma - start)));
        start = comma + 1;
    }
    return parts;
}

// Local time such as 05-03-2024 14:07:09, which is 19 characters and fits the buffer with its end
// mark.
std::string Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d-%m-%Y %H:%M:%S", &local);
    return text;
}

// The state pictures of the list: a done action's check mark, a pending action's dot.
QIcon StateIcon(int state)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (state == 1) {
        painter.setPen(QPen(QColor(0, 140, 0), 2.5));
        painter.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else {
        painter.setPen(QPen(QColor(170, 90, 0), 1));
        painter.setBrush(QColor(240, 150, 20));
        painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    }
    return QIcon(picture);
}

}

// Runs one action and writes the reason for a refusal to the protocol. It does not mark the action
// as passed: that is left to the caller, which owns the list.
int CRookDesignerApp::RunDeferredAction(const CDeferredAction& action)
{
    // An action already done counts as a success and is not run again.
    if (action.m_passed == 1)
        return 1;
    // The index is only tested for being found. With a single name in Commands everything after
    // the test belongs to CompileZ, so a second command would need a branch of its own here.
    int command = -1;
    for (int i = 0; i < static_cast<int>(std::size(Commands)); ++i)
        if (text::EqualNoCase(action.m_command, Commands[i]))
            command = i;
    if (command < 0) {
        WriteProtocol(text::Format(quorstudio::LoadStudioString(1028).c_str(),
                                   action.m_command.c_str()));
        return 0;
    }
    // CompileZ: the Z library version the recompilation needs, and the substitutions flag.
    const std::vector<std::string> parts = SplitArguments(action.m_arguments);
    // Parts beyond the second are ignored.
    if (parts.size() < 2) {
        WriteProtocol("Операция 'CompileZ' : неверно переданы параметры!\r\n");
        return 0;
    }
    const std::string version = ZLibraryVersion();
    // Compared as text, so "7.2" and "7.20" are different versions and the compilation is refused.
    if (parts[0] != version) {
        WriteProtocol("Для перекомпиляции Z-процедур требуется версия '" + parts[0]
                      + "'.\r\nТекущая версия Z-библиотеки(Tallyman.dll): '" + version
                      + "'. Перекомпиляция невозможна!\r\n");
        return 0;
    }
    // The action's own flag applies only during this compilation; the user's setting is put back
    // afterwards.
    const bool useSubstitutions = m_bUseSubstitutions;
    // A number other than 0 switches substitutions on; "0", an empty part or a word gives 0 and
    // switches them off.
    m_bUseSubstitutions = std::strtol(parts[1].c_str(), nullptr, 10) != 0;
    const bool compiled = CompileAllZ(false);
    m_bUseSubstitutions = useSubstitutions;
    return compiled ? 1 : 0;
}

// Returns 1 if the pending actions all succeeded or there were none, otherwise 0. Database and
// argument errors are logged here and become 0, so the closing line is still written for them.
int CRookDesignerApp::RunDeferredActionsBatch()
{
    WriteProtocol(text::Format(
        "--------------- Начало (%s) : Отложенные операции ---------------\r\n", Now().c_str()));
    int status = 1;
    try {
        CDeferredActions actions(m_database.get(), false);
        if (actions.GetCountAction() == 0) {
            WriteProtocol("\tОперации отсутствуют\r\n");
        } else {
            WriteProtocol("Отложенные операции список :\r\n");
            int number = 0;
            // GetNexAction returns the current action and moves the position on, which is why the
            // loop header has no step.
            for (auto position = actions.GetFirstAction(); position;) {
                const CDeferredAction& action = actions.GetNexAction(position);
                // The list is logged in full before anything runs, numbered from 000, with "+" for
                // done and "-" for pending.
                WriteProtocol(text::Format("\t%s %03d %s\r\n", action.m_passed == 1 ? "+" : "-",
                                           number++, action.m_description.c_str()));
            }
            for (auto position = actions.GetFirstAction(); position;) {
                CDeferredAction& action = actions.GetNexAction(position);
                if (action.m_passed == 1)
                    continue;
                // A 0 from one action is kept in the status while the loop goes on. With results
                // 1, 0, 1 the status goes 1, 0, 0.
                const int result = RunDeferredAction(action);
                if (result == 1)
                    actions.SetActionPassed(action.m_id);
                else
                    status = status == 1 ? result : std::max(status, result);
            }
            // Passed actions are cleared only if nothing failed; after a failure they stay in the
            // list with their mark.
            if (status != 0)
                actions.ClearPassedActions();
        }
    } catch (const CDBException& e) {
        WriteProtocol("Ошибка ODBC:\r\n" + e.GetErrorMessage() + "\r\n");
        status = 0;
    } catch (const CInvalidArgException&) {
        WriteProtocol("Ошибка проверки установки обновления\r\n");
        status = 0;
    }
    WriteProtocol(text::Format(
        "--------------- Завершение (%s) : Отложенные операции ---------------\r\n",
        Now().c_str()));
    return status;
}

// Gives 0 for success and 2 for failed actions. The value 1 is what InitInstance leaves when the
// start stops before the batch run, so the caller can tell these cases apart.
int CRookDesignerApp::RunBatch()
{
    const std::string path(text::TrimView(m_cmdInfo.m_strBatchLog));
    if (!path.empty()) {
        // An existing log is emptied. The log is open only around the run, and m_batchLog is null
        // again afterwards.
        m_batchLog = std::fopen(path.c_str(), "wb");
        // The run goes on without its log; whoever started it hears why.
        if (!m_batchLog)
            std::fprintf(stderr, "QuorStudio: the batch log %s cannot be created (%s); the "
                                 "deferred actions run without it.\n",
                         path.c_str(), std::strerror(errno));
    }
    const int status = RunDeferredActionsBatch();
    if (m_batchLog) {
        std::fclose(m_batchLog);
        m_batchLog = nullptr;
    }
    return status == 1 ? 0 : 2;
}

// The dialog's constructor already creates the action list, so it stands inside the try together
// with DoModal. The closing line is written after a handled error as well.
void CRookDesignerApp::OnDeferredAction()
{
    ClearProtocol();
    WriteProtocol("Начало: Отложенные операции\r\n");
    try {
        CDeferredActionDlg dialog(*this, m_frame.get());
        dialog.DoModal();
    } catch (const CDBException& e) {
        WriteProtocol("Ошибка ODBC:\r\n" + e.GetErrorMessage() + "\r\n");
    } catch (const CInvalidArgException&) {
        WriteProtocol("Системная Ошибка OnDeferredAction()\r\n");
    }
    WriteProtocol("Завершение: Отложенные операции\r\n");
}

// The list of actions is created here, before any window exists, and lives as long as the dialog.
// Pointers from ActionOf point into it.
CDeferredActionDlg::CDeferredActionDlg(CRookDesignerApp& app, QWidget* parent)
    : CDialog(DialogId, parent),
      m_app(app),
      m_actions(std::make_unique<CDeferredActions>(app.GetDatabase(), true))
{
}

CDeferredActionDlg::~CDeferredActionDlg() = default;

int CDeferredActionDlg::DoModal()
{
    // Held in a local object so that the studio's resources stay selected until the dialog has
    // closed.
    CSetResourceHandle resources(&quorstudio::Resources());
    return CDialog::DoModal();
}

// 1 for done and 2 for pending, as set by SetItemState; an item that never got a state gives 0.
int CDeferredActionDlg::ItemState(const QTreeWidgetItem& item)
{
    return item.data(0, StateRole).toInt();
}

// Value and picture are set together so that they cannot disagree.
void CDeferredActionDlg::SetItemState(QTreeWidgetItem& item, int state)
{
    item.setData(0, StateRole, state);
    item.setIcon(0, StateIcon(state));
}

// Items carry only the action's id, so the action is looked up in the list on each call. The
// result is null when no action has that id, and OnOK passes over such an item.
CDeferredAction* CDeferredActionDlg::ActionOf(const QTreeWidgetItem& item) const
{
    const std::int32_t id = item.data(0, Qt::UserRole).toInt();
    for (auto position = m_actions->GetFirstAction(); position;) {
        CDeferredAction& action = m_actions->GetNexAction(position);
        if (action.m_id == id)
            return &action;
    }
    return nullptr;
}

void CDeferredActionDlg::EnableRun()
{
    bool pending = false;
    // The call must stay on the left of the "or": it also moves the position on. With pending
    // tested first it would be skipped after the first pending action, and the loop would never
    // end.
    for (auto position = m_actions->GetFirstAction(); position;)
        pending = m_actions->GetNexAction(position).m_passed != 1 || pending;
    if (QWidget* run = GetDlgItem(IDOK))
        run->setEnabled(pending);
}

bool CDeferredActionDlg::OnInitDialog()
{
    const bool focus = CDialog::OnInitDialog();
    // The template's control only marks the place: the tree takes over its rectangle and the
    // control is hidden.
    QWidget* place = GetDlgItem(ListId);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("DeferredActions"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QString()});
    m_list->setColumnWidth(0, 500);
    m_list->setIconSize(QSize(16, 16));
    if (place) {
        m_list->setGeometry(place->geometry());
        place->hide();
    }
    m_app.WriteProtocol("Отложенные операции список :\r\n");
    int number = 1;
    for (auto position = m_actions->GetFirstAction(); position;) {
        const CDeferredAction& action = m_actions->GetNexAction(position);
        // The tree owns its items, and the dialog owns the tree as its child. Items are added in
        // the order of the actions, which is also the order in which OnOK runs them.
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, ui::ToQString(action.m_description));
        item->setData(0, Qt::UserRole, action.m_id);
        // Anything other than a passed action is shown as pending.
        SetItemState(*item, action.m_passed == 1 ? 1 : 2);
        m_app.WriteProtocol(text::Format("\t%s %03d. %s\r\n", action.m_passed == 1 ? "+" : "-",
                                         number++, action.m_description.c_str()));
    }
    EnableRun();
    return focus;
}

// Runs the pending actions from top to bottom and leaves the dialog open, so the user can see
// which ones got their check mark.
void CDeferredActionDlg::OnOK()
{
    int status = 1;
    {
        // The inner block ends the wait cursor before the outcome is reported.
        const CWaitCursor wait;
        try {
            for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = m_list->topLevelItem(i);
                m_list->setCurrentItem(item);
                // Lets the selection be repainted before a long action starts. User input is held
                // back, so a second click on the button cannot start the run again from inside
                // itself.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                CDeferredAction* action = ActionOf(*item);
                if (action && action->m_passed != 1) {
                    const int result = m_app.RunDeferredAction(*action);
                    // The mark in the list of actions and the picture in the tree change together,
                    // right after each success, so a later failure does not undo them.
                    if (result == 1) {
                        m_actions->SetActionPassed(action->m_id);
                        SetItemState(*item, 1);
                    } else {
                        status = status == 1 ? result : std::max(status, result);
                    }
                }
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            // Same rule as in the batch run: one failure keeps the passed actions from being
            // cleared.
            if (status != 0)
                m_actions->ClearPassedActions();
        } catch (const CDBException& e) {
            m_app.WriteProtocol("Ошибка ODBC:\r\n" + e.GetErrorMessage() + "\r\n");
            status = 0;
        } catch (const CInvalidArgException&) {
            m_app.WriteProtocol("Системная Ошибка CDeferredActionDlg::OnOK()\r\n");
            status = 0;
        }
    }
    if (status == 0) {
        m_app.WriteProtocol(
            "Не удалось выполнить одну или несколько отложенных операций. Смотрите протокол!\r\n");
    } else {
        m_app.WriteProtocol("Все отложенные операции выполнены успешно!\r\n");
        // With nothing left to run the button is disabled. After a failure it stays enabled, so
        // the remaining actions can be tried again.
        if (QWidget* run = GetDlgItem(IDOK))
            run->setEnabled(false);
    }
}
