// Clips of the resource chain played by QMovie in a label.
#include "ui/CAnimateCtrl.h"

#include "ui/Resources.h"

#include <QMovie>

CAnimateCtrl::CAnimateCtrl(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

CAnimateCtrl::~CAnimateCtrl()
{
    Close();
}

void CAnimateCtrl::SetCentered(bool centered)
{
    setAlignment(centered ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

bool CAnimateCtrl::Open(std::uint32_t id)
{
    const QString path = ui::FindResource(ui::ResourceKind::Animation, id);
    if (path.isEmpty()) {
        Close();
        return false;
    }
    return OpenFile(path);
}

bool CAnimateCtrl::OpenFile(const QString& path)
{
    Close();
    auto movie = std::make_unique<QMovie>(path);
    if (!movie->isValid() || !movie->jumpToFrame(0))
        return false;
    m_movie = std::move(movie);
    connect(m_movie.get(), &QMovie::frameChanged, this, [this](int frame) { OnFrame(frame); });
    // A clip that plays itself only so often ends: the passes left start it again.
    connect(m_movie.get(), &QMovie::finished, this, [this] {
        if (m_repeatsLeft != 0 && (m_repeatsLeft < 0 || --m_repeatsLeft > 0)) {
            m_movie->jumpToFrame(m_from);
            m_lastFrame = m_from;
            m_movie->start();
        }
    });
    setMovie(m_movie.get());
    if (m_autoPlay)
        Play(0, 0xFFFF, static_cast<std::uint32_t>(-1));
    return true;
}

bool CAnimateCtrl::Play(std::uint32_t from, std::uint32_t to, std::uint32_t repeat)
{
    if (!m_movie)
        return false;
    const int last = m_movie->frameCount() - 1;
    m_from = static_cast<int>(from);
    m_to = to == 0xFFFF || static_cast<int>(to) > last ? last : static_cast<int>(to);
    m_repeatsLeft = repeat == static_cast<std::uint32_t>(-1) ? -1 : static_cast<int>(repeat);
    if (m_repeatsLeft == 0)
        return true;
    m_movie->stop();
    m_movie->jumpToFrame(m_from);
    m_lastFrame = m_from;
    m_movie->start();
    return true;
}

bool CAnimateCtrl::Stop()
{
    if (!m_movie)
        return false;
    m_movie->setPaused(true);
    return true;
}

bool CAnimateCtrl::Close()
{
    if (!m_movie)
        return false;
    setMovie(nullptr);
    m_movie.reset();
    clear();
    return true;
}

bool CAnimateCtrl::IsPlaying() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void CAnimateCtrl::OnFrame(int frame)
{
    // QMovie plays the whole clip in a loop: a shorter range and a count of passes are kept
    // here. A pass ends when the frame goes past the range's end or starts over.
    const bool passEnded = frame > m_to || frame < m_lastFrame;
    m_lastFrame = frame;
    if (!passEnded || m_jumping)
        return;
    if (m_repeatsLeft > 0 && --m_repeatsLeft == 0) {
        m_movie->setPaused(true);
        return;
    }
    if (frame != m_from) {
        m_jumping = true;
        m_movie->jumpToFrame(m_from);
        m_lastFrame = m_from;
        m_jumping = false;
    }
}
