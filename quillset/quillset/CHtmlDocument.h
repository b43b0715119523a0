// The HTML window: a small browser whose document names the page, whose view shows it and
// whose frame carries the browser buttons, the address box, a busy animation and the
// user's favourites (.url files of the "Favorites" folder of the user's application data).
#pragma once
#include <quillset/CHtmlCtrlWnd.h>
#include <quillset/CMDIChildFrameEx.h>
#include <quillset/CMDIDocEx.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAnimateCtrl;
class CMultiDocTemplateEx;
class CToolBarTrueColor;
class QComboBox;
class QMenu;
class QToolBar;

// The page viewer of the window. While it is read-only (a page window of the host) it
// goes nowhere of its own: back, forward, home, search and open are disabled.
class CHtmlViewEx : public CHtmlCtrlWnd
{
    Q_OBJECT
public:
    explicit CHtmlViewEx(QWidget* parent = nullptr);
    ~CHtmlViewEx() override;
    // Makes the viewer and its commands; false when the viewer cannot be made.
    bool CreateView();

    bool IsViewReadOnly() const { return m_viewReadOnly; }
    void SetViewReadOnly(bool readOnly) { m_viewReadOnly = readOnly; }
    // Text sizes 0 (smallest) to 4 (largest), 2 the page's own.
    void SetTextSize(int size);
    int TextSize() const { return m_textSize; }
    // Command 57601: a file chosen in the open dialog is shown (the document keeps its path).
    void OnFileOpen();

private:
    bool m_viewReadOnly = false;
    int m_textSize = 2;
    qreal m_baseFontSize = 0;
};

class CHtmlDocument : public CMDIDocEx
{
    Q_OBJECT

public:
    CHtmlDocument();
    ~CHtmlDocument() override;
    CHtmlCtrlWnd* GetView() const;
    // Shows or hides the frame's address box; hidden, the view goes nowhere of its own.
    void ShowAddresBar(bool show);
    // Shows the page in the view; false when the viewer refuses the address.
    bool OnOpenDocument(const char* path) override;
    // The title stays the page's own, where it has one.
    void SetPathName(const char* path, bool addToMRU = true) override;
    // The viewer writes nothing.
    bool OnSaveDocument(const char*) override { return false; }
};

class CHtmlFrame : public CMDIChildFrameEx
{
    Q_OBJECT
public:
    static constexpr std::uint32_t FirstFavorite = 36352, LastFavorite = 36863;

    explicit CHtmlFrame(QWidget* parent = nullptr);
    ~CHtmlFrame() override;
    bool OnCreate() override;

    CHtmlViewEx* View() const;
    bool IsViewReadOnly() const;
    // The page shown: its address goes into the box and the busy animation stops.
    void SetAddress(const std::string& address);
    void StartAnimation();
    // Shows or hides the address box (never shown while the view is read-only).
    void OnShowAddressBar(bool show);
    // Fills `menu` from `folder`: sub-folders with favourites first, as sub-menus, then the
    // folder's own .url files, each level sorted by name without case. Favourite n gets
    // command FirstFavorite + n and address m_favoriteURLs[n]; the next number is returned.
    int BuildFavoritesMenu(const std::string& folder, int first, QMenu& menu);
    // The folder of the favourites: "Favorites/" in the user's application data.
    static std::string FavoritesFolder();

    QComboBox* AddressBox() const { return m_addressBox; }
    QToolBar* AddressBar() const { return m_addressBar; }
    CAnimateCtrl* Animation() const { return m_animation; }
    CToolBarTrueColor* ToolBar() const { return m_toolBar; }
    QMenu* FavoritesMenu() const { return m_favorites; }
    const std::vector<std::string>& FavoriteURLs() const { return m_favoriteURLs; }

private:
    void Navigate(const std::string& address);

    CToolBarTrueColor* m_toolBar = nullptr;
    QToolBar* m_addressBar = nullptr;
    QComboBox* m_addressBox = nullptr;
    CAnimateCtrl* m_animation = nullptr;
    QMenu* m_favorites = nullptr;
    QMenu* m_textSizes = nullptr;
    std::vector<std::string> m_favoriteURLs;
};

// The HTML template (resource 18251).
std::unique_ptr<CMultiDocTemplateEx> CreateHtmlTemplate(std::uint32_t id = 18251);
