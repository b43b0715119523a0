// The child frames' flat toolbar: a true-colour toolbar with its own gripper strips and
// etched separators, drawn through the style, that owns its pictures and keeps check-box
// buttons pressed exactly while they are checked; and a push button that shows one picture
// of its own list centred on a standard button face.
#pragma once
#include <quorkit/CToolBarTrueColor.h>

#include <QPushButton>

#include <cstdint>
#include <memory>
#include <vector>

class sBitmap;

class CFlatToolBar : public CToolBarTrueColor
{
public:
    explicit CFlatToolBar(QWidget* parent = nullptr, ui::CommandRouter* router = nullptr);
    ~CFlatToolBar() override;

    // Runs the update handlers of the router's chain for the buttons, then corrects the
    // pressed look of enabled check-box buttons; repaints when a look changed.
    void OnUpdateCmdUI(ui::CommandRouter& target, bool disableIfNoHandler);
    // The pictures the toolbar owns.
    std::vector<std::unique_ptr<sBitmap>>& Bitmaps() { return m_bitmaps; }
    // The client area's offset: none floating, 2 pixels right docked horizontally, 4 down
    // docked vertically.
    QMargins ClientOffset() const;
    // Separators up to this width get an etched line; wider ones hold a control.
    static constexpr int EtchedSeparatorWidth = 8;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateClientOffset();

    std::vector<std::unique_ptr<sBitmap>> m_bitmaps;
};

class CQuorBmpButton : public QPushButton
{
public:
    explicit CQuorBmpButton(QWidget* parent = nullptr);
    ~CQuorBmpButton() override;

    // Replaces the pictures by those of bitmap `bitmapId`, each `width` wide, with the mask
    // colour transparent; false, and no pictures, when the bitmap cannot be loaded.
    virtual bool LoadImages(std::uint32_t bitmapId, int width, std::uint32_t maskColor);
    const std::vector<QPixmap>& Images() const { return m_images; }
    // Where a picture of that size goes on the face: centred, never left of or above it.
    static QPoint ImagePosition(const QSize& image, const QRect& face);
    // The picture's opacity: half when pushed, three quarters when focused or default.
    qreal ImageOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPixmap> m_images;
};
