// The list of an object's segments on the left of its editor window: one item per code
// segment or page of the object, in the kind's order, with a picture that tells empty
// segments from filled ones. Choosing an item tells the frame; the last choice per object
// kind is kept in the profile.
#pragma once
#include <QIcon>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class ISegmentListDocument;
class QSplitter;

class CSegmentListView : public QTreeWidget
{
    Q_OBJECT

public:
    // Picture numbers of the items.
    enum Picture : int {
        FilledPicture = 0,
        EmptyPicture = 3,
        DynamicResourcePicture = 4,
        FormPicture = 5,
        PropertiesPicture = 6,
        FilledDirectivePicture = 7,
        EmptyDirectivePicture = 8,
        CalledObjectsPicture = 9,
        NoModuleIconPicture = 11,
        ModuleIconPicture = 100,
    };

    explicit CSegmentListView(ISegmentListDocument& document, QWidget* parent = nullptr);
    // Keeps the selected segment's code for the kind.
    ~CSegmentListView() override;

    // The (code, picture) items of an object kind, in list order; empty for other kinds.
    static std::vector<std::pair<int, int>> SegmentsOfKind(std::int32_t kind);

    // Fills the list for the document's kind, the module's icon loaded, and selects the
    // segment chosen last for the kind (the first item when the kind does not list it).
    void InitSegmentList();
    // The extra-segment editor's list: the properties and the code, the segment chosen
    // last in that editor selected.
    void InitExtSegmentList();
    // The code item's picture from the document's segment text.
    void RefreshExtSegmentImages();
    // Selects the segment (the first item when none has the code); selecting the item
    // already selected reports it again. Whether an item has the code.
    bool SelectSegment(int code);
    int GetSelectedSegmentCode() const;
    // The pictures again from the object's texts.
    void FillSegments();
    int PictureOf(int code) const;

    // Told with the segment's code whenever an item becomes selected.
    std::function<void(int code)> onSegmentChosen;

private:
    void Report(QTreeWidgetItem* item);
    void SetPicture(QTreeWidgetItem& item, int picture);
    QIcon PictureIcon(int picture) const;

    ISegmentListDocument& m_document;
    QTreeWidgetItem* m_lastReported = nullptr;
    QIcon m_moduleIcon;
    bool m_filling = false;
    bool m_extSegments = false;
    std::int32_t m_kind = 0;
};

// An editor window's split: the document's segment list on the left (its width the
// default), and a read-only text standing on the right until a segment is chosen; each
// chosen segment goes to `chosen`. The splitter is the caller's to place.
struct SegmentSplit
{
    QSplitter* splitter = nullptr;
    CSegmentListView* list = nullptr;
    QWidget* placeholder = nullptr;
    static constexpr int DefaultListWidth = 150;
};
SegmentSplit MakeSegmentSplit(QWidget* parent, ISegmentListDocument& document,
                              std::function<void(int code)> chosen);

