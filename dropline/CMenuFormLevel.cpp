// Canvas nodes.
#include "dropline/CMenuFormLevel.h"

// Keeps the tree of menu nodes that the canvas edits. Each node owns its children through
// unique_ptr, so removing one destroys its whole subtree, while the addresses of its siblings
// survive any shift of the vector.
CMenuFormLevel::CMenuFormLevel(Type type, Orientation orientation, RIMenuItemForm record)
    : m_type(type), m_orientation(orientation), m_record(std::move(record))
{ }

CMenuFormLevel::~CMenuFormLevel() = default;

// Copies the subtree recursively but not m_open, so a copy keeps its default open state.
std::unique_ptr<CMenuFormLevel> CMenuFormLevel::Copy()
{
    auto copy = std::make_unique<CMenuFormLevel>(m_type, m_orientation, m_record);
    copy->m_placeholder = m_placeholder;
    copy->m_rect = m_rect;
    // The image moves to the copy. CorrectChangedItems loads a null picture again from the icon
    // name.
    copy->m_picture = std::move(m_picture);
    m_picture = QImage();
    copy->m_children.reserve(m_children.size());
    for (const auto& child : m_children)
        copy->m_children.push_back(child->Copy());
    return copy;
}

CMenuFormLevel& CMenuFormLevel::AddChild(std::unique_ptr<CMenuFormLevel> child)
{
    m_children.push_back(std::move(child));
    return *m_children.back();
}

CMenuFormLevel& CMenuFormLevel::InsertChild(std::size_t index,
                                            std::unique_ptr<CMenuFormLevel> child)
{
    // An index past the end appends.
    if (index > m_children.size())
        index = m_children.size();
    return **m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index),
                               std::move(child));
}

void CMenuFormLevel::RemoveChild(std::size_t index)
{
    if (index < m_children.size())
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
}
