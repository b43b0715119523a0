// The progress window: its layout by options, the status lines, the bar and its percent,
// and the event pump of the calls that move it.
#include <quorpanes/CProgressDlg.h>

#include "QuorPanesResources_p.h"

#include <except/CException.h>
#include <ui/CAnimateCtrl.h>
#include <ui/CProgressCtrl.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// The option values are single bits, combined freely; BuiltInClip reads three more, 16, 32 and 64,
// from the same word.
constexpr std::uint16_t NoPercent = 1;
constexpr std::uint16_t NoAnimation = 2;
constexpr std::uint16_t NoBar = 4;
constexpr std::uint16_t NoStatus = 8;
constexpr int MaxStatusLines = 7;

constexpr int IdAnimation = 1011;
constexpr int IdPercent = 1010;
constexpr int IdBar = 1008;
constexpr int IdStatus = 1009;

// The lowest set bit of the three wins, so options 48 (16 + 32) give clip 1006; with none set the
// result is 1005.
std::uint32_t BuiltInClip(std::uint16_t options)
{
    if (options & 16)
        return 1006;
    if (options & 32)
        return 1007;
    if (options & 64)
        return 1008;
    return 1005;
}

void TrimLineEnds(std::string& text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
}

// The folder of this library's file, where named clips lie.
QString LibraryFolder()
{
    // The address of a function compiled into this library leads dladdr to the library's own file
    // rather than to the program's.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&BuiltInClip), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

}

// Returns null when the window can't be created, memory runs out or a CException is thrown. If the
// constructor throws, dialog is still null and the delete does nothing. The dialog comes back
// hidden, so the caller has to call Show.
CProgressDlg* CProgressDlg::CreateProgressDlg(std::uint16_t options, const char* clipName,
                                              QWidget* owner)
{
    if (owner == nullptr)
        owner = ui::MainWindow();
    quorpanes::ModuleScope scope;
    CProgressDlg* dialog = nullptr;
    try {
        dialog = new CProgressDlg(options, clipName, owner);
        if (dialog->m_bCanceled) {
            delete dialog;
            return nullptr;
        }
        return dialog;
    } catch (const std::bad_alloc&) {
        delete dialog;
        return nullptr;
    } catch (const CException&) {
        delete dialog;
        return nullptr;
    }
}

// The owner and options are set in the initializer list because OnInitDialog and LayOut read them.
CProgressDlg::CProgressDlg(std::uint16_t options, const char* clipName, QWidget* owner)
    : CDialog(1003, nullptr), m_pOwner(owner), m_nOptions(options),
      m_strClipName(clipName != nullptr ? clipName : "")
{
    // The caller owns the object (it deletes it), so the owner window is no Qt parent, which
    // would delete it too.
    if (!Create(nullptr)) {
        // The cancel flag also reports failed creation to CreateProgressDlg; m_bExists stays
        // false, so the destructor skips DestroyWindow.
        m_bCanceled = true;
        return;
    }
    m_bExists = true;
    hide();
    // An owner that is already disabled is left alone, so DestroyWindow doesn't enable a window
    // that someone else disabled.
    if (m_pOwner != nullptr && m_pOwner->isEnabled()) {
        // Disabling the owner takes the keyboard focus from the widget inside it (its
        // window's focused child); the widget gets it back when the owner is enabled again.
        QWidget* focused = m_pOwner->window()->focusWidget();
        if (focused != nullptr && (focused == m_pOwner || m_pOwner->isAncestorOf(focused)))
            m_pFocused = focused;
        m_pOwner->setEnabled(false);
        m_bOwnerDisabled = true;
    }
}

CProgressDlg::~CProgressDlg()
{
    if (m_bExists)
        DestroyWindow();
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdAnimation, m_animation);
    DDX_Control(pDX, IDCANCEL, m_cancel);
    DDX_Control(pDX, IdStatus, m_status);
    DDX_Control(pDX, IdBar, m_progress);
    DDX_Control(pDX, IdPercent, m_percent);
}

bool CProgressDlg::OnInitDialog()
{
    quorpanes::ModuleScope scope;
    CDialog::OnInitDialog();
    m_status->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Plain text keeps markup characters in a caller's status text from being interpreted.
    m_status->setTextFormat(Qt::PlainText);
    m_percent->setTextFormat(Qt::PlainText);
    LayOut();
    OpenClip();
    m_status->clear();
    const QWidget* over = m_pOwner != nullptr ? m_pOwner.data() : nullptr;
    // Centres on the owner, else on the screen; with neither, the rectangle is invalid and the
    // dialog stays put.
    const QRect around = over != nullptr ? over->frameGeometry()
                         : screen() != nullptr ? screen()->availableGeometry()
                                               : QRect();
    if (around.isValid())
        move(around.center() - rect().center());
    return true;
}

// Works on copies of the rectangles and moves the widgets at the end, so each step builds on the
// positions left by the one before. With the animation top at 10 and the bar top at 60, dropping
// the first row lifts everything below by 50 and shortens the dialog by 50.
void CProgressDlg::LayOut()
{
    QRect dialog = rect();
    const QRect original = dialog;
    QRect cancel = m_cancel->geometry();
    QRect bar = m_progress->geometry();
    QRect status = m_status->geometry();
    const QRect animation = m_animation->geometry();
    if (m_nOptions & NoPercent)
        m_percent->hide();
    // The row closes up only when both its parts are unwanted. NoAnimation alone leaves the
    // control in place with no clip opened.
    if ((m_nOptions & NoPercent) && (m_nOptions & NoAnimation)) {
        const int gap = bar.top() - animation.top();
        bar.moveTop(animation.top());
        status.translate(0, -gap);
        cancel.translate(0, -gap);
        dialog.setBottom(dialog.bottom() - gap);
        m_animation->hide();
    }
    if (m_nOptions & NoBar) {
        const int gap = status.top() - bar.top();
        status.moveTop(bar.top());
        cancel.translate(0, -gap);
        dialog.setBottom(dialog.bottom() - gap);
        m_progress->hide();
    }
    if (m_nOptions & NoStatus) {
        const int gap = status.bottom() - bar.bottom();
        cancel.moveTop(status.top());
        dialog.setBottom(dialog.bottom() - gap);
        m_status->hide();
    }
    // No row was removed, so the template's geometry stands.
    if (dialog == original)
        return;
    m_cancel->move(cancel.topLeft());
    // isHidden tells whether the widget itself was hidden; isVisible would also be false merely
    // because the dialog isn't shown yet.
    if (!m_status->isHidden())
        m_status->move(status.topLeft());
    if (!m_progress->isHidden())
        m_progress->move(bar.topLeft());
    setFixedSize(dialog.size());
}

void CProgressDlg::OpenClip()
{
    if (m_nOptions & NoAnimation)
        return;
    // A named clip takes precedence over the clip bits in the options.
    if (m_strClipName.empty())
        m_animation->Open(BuiltInClip(m_nOptions));
    else
        m_animation->OpenFile(LibraryFolder() + QDir::separator() +
                              ui::ToQString(m_strClipName));
    m_animation->raise();
}

// Returns false once the dialog is cancelled or gone. A hidden dialog counts as running, but no
// events are handled for it. Handlers run inside this call, so they must not delete the dialog.
bool CProgressDlg::MessageLoop()
{
    if (m_bCanceled || !m_bExists)
        return false;
    if (!isVisible())
        return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Read again because a Cancel click handled just above sets the flag through OnCancel.
    return !m_bCanceled;
}

// Handles pending events first, so a loop that only polls this still notices a Cancel click while
// the dialog is visible.
bool CProgressDlg::IsCanceled()
{
    MessageLoop();
    return m_bCanceled;
}

bool CProgressDlg::IsShow() const
{
    return m_bExists && isVisible();
}

// Does nothing after a cancel, since DestroyWindow has cleared m_bExists.
void CProgressDlg::Show(bool show)
{
    quorpanes::ModuleScope scope;
    if (!m_bExists || show == isVisible())
        return;
    setEnabled(show);
    setVisible(show);
}

bool CProgressDlg::IsExistWindow() const
{
    return m_bExists;
}

void CProgressDlg::SetHeader(const char* text)
{
    quorpanes::ModuleScope scope;
    setWindowTitle(ui::ToQString(text != nullptr ? text : ""));
}

// Adds text below the existing lines and keeps the last seven. A leading '\n' suppresses the line
// break and is then skipped, so "Copy" followed by "\n ok" reads "Copy ok".
void CProgressDlg::SetStatus(const char* text)
{
    quorpanes::ModuleScope scope;
    if (text == nullptr || *text == '\0' || (m_nOptions & NoStatus) || m_status == nullptr)
        return;
    std::string current = ui::FromQString(m_status->text());
    TrimLineEnds(current);
    if (*text != '\n' && !current.empty())
        current += '\n';
    const char* at = text;
    // Skips leading control characters, and after a 1 the following character too, unless that is
    // the terminator. The unsigned cast keeps bytes above 127 from counting as negative and being
    // dropped.
    while (*at != '\0' && static_cast<unsigned char>(*at) < 32) {
        if (*at == 1 && at[1] != '\0')
            ++at;
        ++at;
    }
    current += at;
    // Also removes the line break added above when nothing of the text was left.
    TrimLineEnds(current);
    int lines = 1;
    for (const char c : current)
        lines += c == '\n';
    // Drops lines from the top: nine lines lose two. A count above one guarantees that find meets
    // a '\n'.
    for (; lines > MaxStatusLines; --lines)
        current.erase(0, current.find('\n') + 1);
    m_status->setText(ui::ToQString(current));
}

// Puts the bar back at the lower bound; the percent label waits for the next move.
void CProgressDlg::SetRange(int lower, int upper)
{
    quorpanes::ModuleScope scope;
    if (m_progress == nullptr)
        return;
    m_animation->Stop();
    // Bounds given the wrong way round are swapped: the bar runs between them.
    if (upper < lower)
        std::swap(lower, upper);
    m_progress->SetRange32(lower, upper);
    m_progress->SetPos(lower);
    if (m_progress->isHidden() && lower != upper)
        m_progress->show();
    m_animation->Play(0, 0xFFFF, static_cast<std::uint32_t>(-1));
    m_animation->repaint();
}

// Moves forward only: a position at or below the current one leaves the bar alone and returns the
// lower bound. Returns 0 once cancelled.
int CProgressDlg::SetPos(int position)
{
    quorpanes::ModuleScope scope;
    if (!MessageLoop())
        return 0;
    int lower = 0;
    int upper = 0;
    m_progress->GetRange(lower, upper);
    // A negative position counts back from the upper bound: -50 in 0 to 200 means 150.
    if (position < 0)
        position += upper;
    if (lower == upper || position <= m_progress->GetPos()) {
        UpdatePercent();
        return lower;
    }
    const int previous = m_progress->SetPos(position);
    UpdatePercent();
    return previous;
}

int CProgressDlg::OffsetPos(int delta)
{
    quorpanes::ModuleScope scope;
    return MoveBar([&] { return m_progress->OffsetPos(delta); });
}

// Handles no events, and with an empty range the step is not passed on, so SetRange has to come
// first.
int CProgressDlg::SetStep(int step)
{
    quorpanes::ModuleScope scope;
    int lower = 0;
    if (EmptyRange(lower))
        return 0;
    return m_progress->SetStep(step);
}

int CProgressDlg::StepIt()
{
    quorpanes::ModuleScope scope;
    return MoveBar([&] { return m_progress->StepIt(); });
}

// Shared by OffsetPos and StepIt: events first, then the move, then the percent. It lacks the
// forward-only test of SetPos.
template <class Move>
int CProgressDlg::MoveBar(Move move)
{
    if (!MessageLoop())
        return 0;
    int lower = 0;
    if (EmptyRange(lower))
        return lower;
    const int previous = move();
    UpdatePercent();
    return previous;
}

// Fills lower in either case, as MoveBar returns it for an empty range.
bool CProgressDlg::EmptyRange(int& lower) const
{
    int upper = 0;
    m_progress->GetRange(lower, upper);
    return lower == upper;
}

void CProgressDlg::UpdatePercent()
{
    int lower = 0;
    int upper = 0;
    m_progress->GetRange(lower, upper);
    if ((m_nOptions & NoPercent) || lower == upper)
        return;
    // Converting to double before subtracting avoids integer overflow on wide ranges, and the
    // equality test above rules out division by zero. Position 100 in 50 to 250 gives 25.0%.
    const double percent = std::abs(static_cast<double>(m_progress->GetPos()) - lower) * 100.0 /
                           std::abs(static_cast<double>(upper) - lower);
    char text[32];
    std::snprintf(text, sizeof text, "%3.1lf%%", percent);
    m_percent->setText(QString::fromLatin1(text));
}

// Hides the window and releases the owner, but the object lives on until the caller deletes it.
// Clearing the flags makes a second call harmless to the owner.
bool CProgressDlg::DestroyWindow()
{
    m_bExists = false;
    hide();
    if (m_bOwnerDisabled && m_pOwner != nullptr) {
        // Enabling comes before the focus is restored, because a disabled widget can't take it.
        m_pOwner->setEnabled(true);
        // The owner's window is the active one again, its focused widget with the focus.
        if (m_pFocused != nullptr && m_pFocused->isEnabled() && m_pFocused->isVisible()) {
            QWidget* active = QApplication::activeWindow();
            // Leaves the activation alone when another window of the program is active.
            if (active == nullptr || active == this)
                m_pFocused->window()->activateWindow();
            m_pFocused->setFocus(Qt::OtherFocusReason);
        }
    }
    m_pFocused = nullptr;
    m_bOwnerDisabled = false;
    return true;
}

// The flag stays set, so later SetPos, OffsetPos and StepIt calls return 0, which is how the
// working caller learns of the cancel.
void CProgressDlg::OnCancel()
{
    m_bCanceled = true;
    EndDialog(IDCANCEL);
    DestroyWindow();
}
