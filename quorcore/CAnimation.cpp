// The waiting window and its class-level interface.
#include "quorcore/CAnimation.h"

#include "GuiThread_p.h"
#include "QuorCoreResources_p.h"

#include <ui/CAnimateCtrl.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>

namespace {

constexpr int IdText1 = 1026;
constexpr int IdText2 = 5007;
constexpr int IdAnimation = 5006;
constexpr std::uint32_t ClipId = 6013;
constexpr std::uint32_t IconId = 6014;

// The window of the process and the no-cancel flag of its run. The window is touched only
// in the GUI thread; the flags are read anywhere.
struct AnimationState
{
    QPointer<CDlgAnimate> window;
    std::atomic<bool> exists{false};
    std::atomic<bool> noCancel{false};
};

AnimationState& State()
{
    static AnimationState state;
    return state;
}

// Runs `work` in the GUI thread with the window, when there is one.
void OnWindow(const std::function<void(CDlgAnimate&)>& work)
{
    if (!State().exists || !QCoreApplication::instance())
        return;
    quorcore::RunInThreadOf(*QCoreApplication::instance(), [&work] {
        if (CDlgAnimate* window = State().window)
            work(*window);
    });
}

void SetLine(CDlgAnimate& window, int id, const char* text)
{
    if (!text)
        return;
    if (auto* label = qobject_cast<QLabel*>(window.GetDlgItem(id)))
        label->setText(ui::ToQString(text));
}

}

CDlgAnimate::CDlgAnimate(QWidget* parent) : CDialog(6012, parent) {}

CDlgAnimate::~CDlgAnimate() = default;

bool CDlgAnimate::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_animation = dynamic_cast<CAnimateCtrl*>(GetDlgItem(IdAnimation));
    if (m_animation)
        m_animation->Open(ClipId);
    setWindowIcon(ui::LoadIcon(IconId));
    if (State().noCancel) {
        if (QWidget* cancel = GetDlgItem(IDCANCEL))
            cancel->setEnabled(false);
        if (m_animation)
            setFixedSize(width(), m_animation->geometry().bottom() + 1 + 5);
    }
    return true;
}

void CDlgAnimate::OnCancel()
{
    if (State().noCancel)
        return;
    m_bCancelled = true;
    CDialog::OnCancel();
}

void CAnimation::BeginAnimation(const char* caption, const char* text1, const char* text2,
                                bool noCancel)
{
    AnimationState& state = State();
    if (state.exists || !QCoreApplication::instance())
        return;
    const bool blocksTheProgram = quorcore::IsGuiThread();
    const QString title = ui::ToQString(caption ? caption : "");
    quorcore::RunInThreadOf(*QCoreApplication::instance(), [&] {
        if (state.window)
            return;
        state.noCancel = noCancel;
        CSetResourceHandle resources(&quorcore::Resources());
        auto* window = new CDlgAnimate;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowModality(blocksTheProgram ? Qt::ApplicationModal : Qt::NonModal);
        if (!window->Create()) {
            delete window;
            return;
        }
        state.window = window;
        state.exists = true;
        // The window ends by its button or Escape, or by EndAnimation: then it is gone.
        QObject::connect(window, &QDialog::finished, window, [window] {
            AnimationState& current = State();
            if (current.window == window) {
                current.window = nullptr;
                current.exists = false;
            }
            window->deleteLater();
        });
        window->setWindowTitle(title);
        SetLine(*window, IdText1, text1);
        SetLine(*window, IdText2, text2);
    });
}

void CAnimation::EndAnimation()
{
    OnWindow([](CDlgAnimate& window) {
        window.EndDialog(IDOK);
        delete &window;
    });
}

void CAnimation::SetCaption(const char* caption)
{
    if (caption)
        OnWindow([caption](CDlgAnimate& window) { window.setWindowTitle(ui::ToQString(caption)); });
    quorcore::ServePendingEvents();
}

void CAnimation::SetText(const char* text1, const char* text2)
{
    OnWindow([text1, text2](CDlgAnimate& window) {
        SetLine(window, IdText1, text1);
        SetLine(window, IdText2, text2);
    });
    quorcore::ServePendingEvents();
}

bool CAnimation::IsCancelAnimation()
{
    quorcore::ServePendingEvents();
    bool cancelled = true;
    OnWindow([&cancelled](CDlgAnimate& window) { cancelled = window.IsCancelled(); });
    return cancelled;
}

int CAnimation::IsAnimation()
{
    return State().exists ? 1 : 0;
}

CDlgAnimate* CAnimation::Window()
{
    return State().exists ? State().window.data() : nullptr;
}
