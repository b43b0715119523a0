// What an object editor's frame asks of the views of its segments, and what the views ask
// of the object's document.
#pragma once
#include <cstdint>

class BRMenuForm;

namespace ui {

// Codes of OnEditorNotify.
enum SegmentViewNotify : std::uint32_t {
    SegmentLoad = 1,        // data: the segment's storage key
    SegmentStore = 2,       // put the view's content into the object's record
    SegmentShowHit = 3,     // data: the search hit (const OS_RETURN_DATA*) to go to
    SegmentIsModified = 6,  // whether the view's content changed
};

// A view of one segment. It never saves: the frame moves content between it and the
// object's record. The answer is 0 for codes the view does not handle; a non-zero answer
// to SegmentStore refuses the store.
class ISegmentView
{
public:
    virtual int OnEditorNotify(std::uint32_t code, std::intptr_t data) = 0;

protected:
    ~ISegmentView() = default;
};

// The document of a menu object gives its views the stored record it owns.
class IMenuFormDocument
{
public:
    virtual BRMenuForm& GetMenuForm() = 0;

protected:
    ~IMenuFormDocument() = default;
};

}
