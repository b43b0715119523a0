// The form editor's controller: the command table with its enabling and check rules on
// the host window's command router, accelerator table 101, context menu 130 with its
// "Добавить" sub-menu, the host's clicks beside the form (its resize handles and rubber
// band) and the status panes 18400 and 18402.
#pragma once
#include <ui/CommandRouter.h>

#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

class CFormEditorModel;
class QMenu;
class QWidget;

class CFormEditorController
{
public:
    // The commands go on `host`'s actions; `model` must outlive the controller.
    CFormEditorController(QWidget& host, CFormEditorModel& model);
    virtual ~CFormEditorController();

    CFormEditorModel& GetModel() const { return m_model; }
    ui::CommandRouter& Router() { return m_router; }
    // A press on the host beside the form (host coordinates); true when handled.
    bool OnLButtonDown(QPoint point, Qt::KeyboardModifiers modifiers);
    // The context menu at a host point (-1, -1 for the menu key), filled and updated; the
    // caller shows it (or a test looks at it).
    std::unique_ptr<QMenu> BuildContextMenu(QPoint hostPoint);
    // The texts of the two status panes.
    std::string PositionText() const;
    std::string SizeText() const;

protected:
    // Adds the insert sub-menu; a derived controller calls the base first.
    virtual bool ExtendContextMenu(QMenu& popup);

private:
    void AddCommands();
    void OnGridProperties();
    void OnFont();

    QWidget& m_host;
    CFormEditorModel& m_model;
    ui::CommandRouter m_router;
    std::vector<ui::Accelerator> m_accelerators;
};
