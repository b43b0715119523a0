// The form editor's controller: the command table with its enabling and check rules on
// the host window's command router, accelerator table 101, context menu 130 with its
// "Добавить" sub-menu, the host's clicks beside the form (its resize handles and rubber
// band) and the status panes 18400 and 18402.
#pragma once
#include <ui/CommandRouter.h>

#include <QPixmap>
#include <QPoint>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CFormEditorModel;
class QFont;
class QKeyEvent;
class QMenu;
class QWidget;
struct FormFontDescription;

namespace ui {
class ResourceModule;
}

// A top-level window that shows the form editor's tool bars while an editor is active.
class IFormToolBarsHost
{
public:
    virtual ~IFormToolBarsHost();
    virtual void OnShowFormToolBars(bool show) = 0;
};

// The layout tool bar resource (5000) of this library.
std::uint32_t GetResIDLayoutTB();

class CFormEditorController
{
public:
    // The commands go on `host`'s actions; `model` must outlive the controller.
    CFormEditorController(QWidget& host, CFormEditorModel& model);
    virtual ~CFormEditorController();

    CFormEditorModel& GetModel() const { return m_model; }
    ui::CommandRouter& Router() { return m_router; }
    const std::vector<ui::Accelerator>& Accelerators() const { return m_accelerators; }
    // The controller's first look at a key: the command its accelerator table gives it,
    // run; true when the key was taken.
    bool PreTranslateKey(const QKeyEvent& event);
    // The cursor over the host beside the form: a sizing cursor on the form's handles.
    void OnSetCursor(QPoint point);
    // Asks the top-level window to show or hide its form-editor tool bars (posted).
    virtual void ShowToolBars(bool show);
    // A press on the host beside the form (host coordinates); true when handled.
    bool OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers);
    // The context menu at a host point (-1, -1 for the menu key), filled and updated; the
    // caller shows it (or a test looks at it).
    std::unique_ptr<QMenu> BuildContextMenu(QPoint hostPoint);
    // The texts of the two status panes.
    std::string PositionText() const;
    std::string SizeText() const;

    // Every command item of the menu and its sub-menus that has a check-mark picture
    // shows it, marked or not.
    void SetPopupMenuItemBMP(QMenu& menu);
    // The bitmap of the command's id (its low 16 bits) from `module`, else from the first
    // module of the chain that has one: at the menus' check-mark size, or at the tool
    // bars' 16 x 15. A null pixmap when there is none; each answer is kept, null included.
    QPixmap GetItemBitmapMenu(std::uint32_t id, ui::ResourceModule* module = nullptr);
    QPixmap GetItemBitmapTB(std::uint32_t id, ui::ResourceModule* module = nullptr);

    // The font the form keeps after the font dialog: what the user left as the dialog
    // showed it (`shown`) keeps its stored value, so an OK without a change changes
    // nothing; a size chosen in points is stored in pixels of a screen of `dotsPerInch`.
    static FormFontDescription ChosenFont(const FormFontDescription& stored, const QFont& shown,
                                          const QFont& chosen, int dotsPerInch);

protected:
    // Adds the insert sub-menu; a derived controller calls the base first.
    virtual bool ExtendContextMenu(QMenu& popup);

private:
    void AddCommands();
    void OnGridProperties();
    void OnFont();
    QPixmap ItemBitmap(std::map<std::uint32_t, QPixmap>& cache, std::uint32_t id,
                       ui::ResourceModule* module, QSize size);

    QWidget& m_host;
    CFormEditorModel& m_model;
    ui::CommandRouter m_router;
    std::vector<ui::Accelerator> m_accelerators;
    std::map<std::uint32_t, QPixmap> m_menuBitmaps;
    std::map<std::uint32_t, QPixmap> m_toolBarBitmaps;
};
