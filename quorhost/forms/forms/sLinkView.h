// The tie of one field control of a form to one field of its record: the control's id,
// the field number and index, the control and its label, the field options and the state
// the enable and disable statements set.
#pragma once
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class sLabel;

class sLinkView
{
public:
    // A link whose control belongs to someone else (an embedded view).
    static constexpr std::uint32_t NotOwned = 0x800000;
    // Read-only while the form updates a record.
    static constexpr std::uint32_t ReadOnlyOnUpdate = 0x200;

    sLinkView(std::uint32_t id, std::int16_t fieldNo, QWidget* control, std::int16_t fieldIndex,
              sLabel* label, std::uint32_t options);
    virtual ~sLinkView();
    sLinkView(const sLinkView&) = delete;
    sLinkView& operator=(const sLinkView&) = delete;

    std::uint32_t m_id;
    std::int16_t m_fieldNo;
    std::int16_t m_fieldIndex;
    QPointer<QWidget> m_control;
    // The field's label (an sLabel), or none.
    QPointer<QWidget> m_label;
    std::uint32_t m_options;
    std::uint32_t m_state = 0;
};

// The form's links in creation order; the links own their controls and labels.
using sLinkViewArray = std::vector<std::unique_ptr<sLinkView>>;
