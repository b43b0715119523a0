// The view of an object's properties: its header fields, links, window size and option
// flags in topics of the settings grid, filled from the record when the segment is loaded
// and written back when it is stored.
#pragma once
#include <tabulator/CSettingsHerGridView.h>
#include <ui/SegmentView.h>

#include <cstdint>
#include <string>

class CResSettingsDoc;

class CResSettingsView : public tabulator::CSettingsHerGridView, public ui::ISegmentView
{
    Q_OBJECT

public:
    explicit CResSettingsView(CResSettingsDoc& document, QWidget* parent = nullptr);
    // Keeps each topic's expanded state for the kind.
    ~CResSettingsView() override;

    // Load (1) fills the grid, store (2) writes it back, a hit (3) selects its row; 0.
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;
    // The help rows show the record's help page and file again.
    void ShowHelpReference();

    int OptionTopic(int index) const { return m_firstOptionTopic + index; }
    int CommentTopic() const { return m_commentTopic; }

private:
    void Fill();
    void Store();

    CResSettingsDoc& m_document;
    std::int32_t m_kind = 0;
    bool m_filled = false;
    int m_nameRow = 0;
    int m_captionRow = 0;
    int m_protectedRow = 0;
    int m_menuRow = 0;
    int m_statusLineRow = 0;
    int m_dialogRow = 0;
    int m_helpPageRow = 0;
    int m_helpFileRow = 0;
    int m_linkTopic = 0;
    int m_windowTopic = 0;
    int m_firstOptionTopic = 0;
    int m_commentTopic = 0;
    int m_menuTopic = 0;
    int m_moduleTopic = 0;
};
