// The editor of a dialog's or browser's substitution directive: a grid of variable and
// value pairs over the directive text of the object's record.
#pragma once
#include <ui/SegmentView.h>

#include <QTableView>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CResSettingsDoc;
class QKeyEvent;
class QStandardItemModel;

#include <ui/CommandRouter.h>

class CHintDesignerView : public QTableView, public ui::ISegmentView
{
    Q_OBJECT

public:
    enum : std::uint32_t {
        AddVariableCommand = 41088,
        RemoveVariableCommand = 41089,
        Accelerators = 1117,
        ContextMenu = 1170,
    };

    CHintDesignerView(CResSettingsDoc& document, QWidget* parent = nullptr);
    ~CHintDesignerView() override;

    // Load (1, data: the storage key), store (2), modified (6); 0 for the others.
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;

    // Row 0 holds the column titles; a row per pair follows.
    QStandardItemModel& Model() const { return *m_model; }
    ui::CommandRouter& Router() const { return *m_router; }
    // Appends an empty pair and makes its name current.
    void AddVariable();
    // Removes the pair of the current cell; nothing with no current pair.
    void RemoveVariable();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Fill(const std::string& stored);
    std::string Collect() const;
    // The command the view's key table gives the key; 0 for none.
    std::uint32_t KeyCommand(const QKeyEvent& event) const;

    CResSettingsDoc& m_document;
    QStandardItemModel* m_model;
    std::unique_ptr<ui::CommandRouter> m_router;
    std::vector<ui::Accelerator> m_keys;
    std::int32_t m_storageKey = 0;
    std::optional<std::string> m_unpaired;
    bool m_modified = false;
    bool m_filling = false;
};
