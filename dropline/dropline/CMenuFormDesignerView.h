// The menu canvas: the designer's editing surface of one menu object, showing it as the
// runtime shows it, with the submenus along the selection open, and editing its entries
// with the mouse, the keys and the item editor. A view of the object's document.
#pragma once
#include <ui/SegmentView.h>

#include <QAbstractScrollArea>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDatabaseEx;
class CDocument;
class CMenuFormLevel;
struct LevelRect;
struct OS_RETURN_DATA;
struct RIMenuItemForm;

namespace dropline {
class MenuCanvas;
}

namespace ui {
class CommandRouter;
}

class CMenuFormDesignerView : public QAbstractScrollArea, public ui::ISegmentView
{
public:
    // The commands of the canvas.
    enum Command : std::uint32_t {
        ViewAsPopupCommand = 45700,
        DeleteCommand = 45701,
        PropertiesCommand = 45702,
        MoveDownCommand = 45703,
        MoveUpCommand = 45704,
        MoveRightCommand = 45705,
        MoveLeftCommand = 45706,
        CutCommand = 45708,
        CopyCommand = 45709,
        PasteCommand = 45710,
    };

    // `document` holds the menu (ui::IMenuFormDocument); it is marked modified after every
    // change of the canvas.
    explicit CMenuFormDesignerView(CDocument* document, QWidget* parent = nullptr);
    ~CMenuFormDesignerView() override;

    // Keeps the connection pictures are read on.
    int Init(CDatabaseEx* database);
    int BuildFormFromResorce(const std::vector<RIMenuItemForm>& items);
    int SaveFormToResource(std::vector<RIMenuItemForm>& items);
    void RefreshForm();
    void CalcRequiredRect(LevelRect* rect) const;

    // Load (1), store (2) and go to a search hit (3, data: const OS_RETURN_DATA*); always 0.
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;

    // Opens the item editor on an entry; a search hit names the field to focus.
    void ShowMenuItemEditor(CMenuFormLevel& node, const OS_RETURN_DATA* hit = nullptr);

    dropline::MenuCanvas& Canvas() { return *m_canvas; }
    ui::CommandRouter& Router() { return *m_router; }
    // The developer id and name of the menu shown, as the document held them at load.
    const std::string& DeveloperId() const { return m_developerId; }
    const std::string& MenuName() const { return m_menuName; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The canvas's commands at the pointer, on the entry under it.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SetUpCommands();
    void UpdateScrollBars();
    QPoint CanvasPoint(const QPoint& viewportPoint) const;
    void MarkModified();
    void SaveViewAsPopup();

    QPointer<CDocument> m_document;
    std::unique_ptr<dropline::MenuCanvas> m_canvas;
    std::unique_ptr<ui::CommandRouter> m_router;
    CDatabaseEx* m_database = nullptr;
    std::string m_menuName;
    std::string m_developerId;
    bool m_loaded = false;
};
