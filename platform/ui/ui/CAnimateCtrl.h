// The window system's animation control: plays an animated clip of the resource chain
// (an animated image, played with QMovie) in a label, centred or from its top left.
#pragma once
#include <QLabel>

#include <cstdint>
#include <memory>

class QMovie;

class CAnimateCtrl : public QLabel
{
public:
    explicit CAnimateCtrl(QWidget* parent = nullptr);
    ~CAnimateCtrl() override;

    // The control's styles: the clip centred in the control (else at its top left),
    // played as soon as it is opened and over and over (auto-play). The window system's
    // transparent and timer styles need nothing here: the clip's own transparency shows the
    // ground, and QMovie always plays on a timer.
    void SetCentered(bool centered);
    void SetAutoPlay(bool autoPlay) { m_autoPlay = autoPlay; }

    // Opens clip `id` of the resource chain (closing the one held); false, and no clip,
    // when no module has it or it cannot be read. With auto-play it starts at once.
    bool Open(std::uint32_t id);
    // Opens a clip file, as Open does a clip of the chain.
    bool OpenFile(const QString& path);
    // Plays frames `from` to `to` (0xFFFF: the last), `repeat` times (-1: for ever).
    bool Play(std::uint32_t from, std::uint32_t to, std::uint32_t repeat);
    bool Stop();
    bool Close();
    bool IsPlaying() const;
    // The clip held, or null.
    QMovie* Movie() const { return m_movie.get(); }

private:
    void OnFrame(int frame);

    std::unique_ptr<QMovie> m_movie;
    bool m_autoPlay = false;
    int m_from = 0;
    int m_to = -1;
    int m_repeatsLeft = -1;
    int m_lastFrame = 0;
    bool m_jumping = false;
};
