// The strip of button tabs in the main frame's status bar: one tab per open top-level
// runtime document with its substituted title (or its number) and its frame's icon. A
// click brings the document's frame to the front.
#pragma once
#include <QPointer>
#include <QTabBar>

#include <cstdint>
#include <functional>

class CLaunchpadDoc;
class CStatusBar;

class sTabButton : public QTabBar
{
    Q_OBJECT

public:
    // The strip's id among the status bar's children.
    static constexpr int ControlId = 2000;
    // The documents' links the strip follows: the child document a document stands for
    // (null: itself) and the document's parent (null: none). The runtime documents fill
    // them; without them every document stands for itself and has no parent.
    struct DocumentLinks
    {
        std::function<CLaunchpadDoc*(CLaunchpadDoc*)> currentChild;
        std::function<CLaunchpadDoc*(CLaunchpadDoc*)> parent;
    };
    static void SetDocumentLinks(DocumentLinks links);

    explicit sTabButton(QWidget* parent = nullptr);
    ~sTabButton() override;

    // The hidden strip in pane 0 of the status bar, in its font; null in terminal mode or
    // without a bar.
    static sTabButton* Create(CStatusBar* bar);

    // Adds or refreshes the document's tab and selects it: its index; -1 for no document
    // or a closing one, -2 for a document that gets no tab.
    int AddDocument(CLaunchpadDoc* document);
    // Deletes the document's tab; the last one gone hides the strip.
    void RemoveDocument(CLaunchpadDoc* document);
    // The document of a tab; null past the last tab or when the document is gone.
    CLaunchpadDoc* DocumentAt(int index) const;
    // What a click on the selected tab does: the document's frame to the front, a modal
    // document hides the strip, a document without views loses its tab.
    void ActivateSelected();

private:
    void FollowPane();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> m_pane;
};
