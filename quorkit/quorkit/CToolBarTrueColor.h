// The toolbar of the frame windows: buttons from a toolbar resource, pictures from bitmaps
// of any colour depth in which one colour (magenta by default) is transparent. In
// image-list mode each button has a normal, a disabled and a hot picture; in
// single-bitmap mode one picture, flattened on the button face, and Qt draws the disabled
// look. A button is the command's action of the router given, so the command routing and
// its update pass serve it.
#pragma once
#include <ui/Colors.h>

#include <QPixmap>
#include <QToolBar>

#include <cstdint>
#include <vector>

class QAction;

namespace ui {
class CommandRouter;
}

class CToolBarCmn : public QToolBar
{
public:
    explicit CToolBarCmn(QWidget* parent = nullptr);
    ~CToolBarCmn() override;
};

class CToolBarTrueColor : public CToolBarCmn
{
public:
    // Without a router each button has an action of its own, whose data is its command.
    explicit CToolBarTrueColor(QWidget* parent = nullptr, ui::CommandRouter* router = nullptr);
    ~CToolBarTrueColor() override;

    // Buttons and picture size from toolbar resource `toolbarId`, pictures from the
    // bitmaps (0: none; a disabled bitmap switches image-list mode on; without a hot
    // bitmap the normal pictures serve).
    bool LoadToolBar(std::uint32_t toolbarId, std::uint32_t normalId, std::uint32_t disabledId = 0,
                     std::uint32_t hotId = 0, COLORREF maskColor = 0xFF00FF);
    // Adds the pictures of bitmaps; the index of the first picture added, 0 when one of
    // them cannot be loaded (nothing is added then).
    int AddBitmap(int buttons, std::uint32_t normalId, std::uint32_t disabledId,
                  std::uint32_t hotId);
    // The same picture strip for every look; 0 for a null bitmap.
    int AddBitmap(int buttons, const QPixmap* bitmap);
    bool IsImageListsMode() const { return m_bImageListsMode; }

    // The toolbar control's buttons: a button of a command with a picture of the lists, and
    // the buttons as they stand (separators included).
    bool AddButton(std::uint32_t command, int image);
    // The same before the button at the index (the count: at the end); false past it.
    bool InsertButton(int index, std::uint32_t command, int image);
    bool DeleteButton(int index);
    int GetButtonCount() const;
    // The command of a button, 0 for a separator or an index past the last.
    std::uint32_t GetButtonCommand(int index) const;
    // The pictures of the lists (normal, disabled, hot).
    const std::vector<QPixmap>& NormalImages() const { return m_normalImages; }
    const std::vector<QPixmap>& DisabledImages() const { return m_disabledImages; }
    const std::vector<QPixmap>& HotImages() const { return m_hotImages; }

protected:
    void SetMaskColor(COLORREF maskColor) { m_crMask = maskColor; }
    bool LoadImageTrueColor(std::uint32_t normalId, std::uint32_t disabledId, std::uint32_t hotId);
    // Image-list mode with the three lists (no disabled bitmap: no disabled list).
    bool LoadImgLists(std::uint32_t normalId, std::uint32_t disabledId, std::uint32_t hotId);
    bool InitImageList(std::vector<QPixmap>& list, std::uint32_t bitmapId);
    bool LoadBitmapImg(std::uint32_t bitmapId);

private:
    struct Button
    {
        std::uint32_t command = 0;   // 0: a separator
        int image = -1;
        QAction* action = nullptr;   // the router's, or the toolbar's own
    };
    // The bitmap with the mask colour made transparent; null when it cannot be loaded. The
    // key, when asked, names the bitmap's file and the mask colour.
    QPixmap LoadMasked(std::uint32_t bitmapId, QString* key = nullptr) const;
    QPixmap Masked(const QPixmap& bitmap) const;
    // The pictures of a strip of pictures `width` wide.
    std::vector<QPixmap> Split(const QPixmap& strip, int width) const;
    QAction* ActionOf(std::uint32_t command);
    void ShowPicture(Button& button);

    ui::CommandRouter* m_router;
    bool m_bImageListsMode = false;
    // The lists hold only pictures kept for every toolbar of the same strips.
    bool m_keptPictures = false;
    COLORREF m_crMask = 0xFF00FF;
    QSize m_imageSize;
    std::vector<QPixmap> m_normalImages;
    std::vector<QPixmap> m_disabledImages;
    std::vector<QPixmap> m_hotImages;
    std::vector<Button> m_buttons;
};
