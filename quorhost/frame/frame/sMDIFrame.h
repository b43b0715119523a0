// The child frame of MDI windows: the container view's document and view, its menu
// toolbar, and the container view made active again before the frame goes.
#pragma once
#include <frame/CChildFrame.h>

#include <QPointer>

#include <memory>

class sMDIDocument;
class sMDIView;

class sMDIFrame : public CChildFrame
{
public:
    explicit sMDIFrame(QWidget* parent = nullptr);
    ~sMDIFrame() override;

    bool OnCreate() override;
    sMDIDocument* GetDocument() const;
    sMDIView* GetView() const;
    void SetDocument(sMDIDocument* document, sMDIView* view);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<sMDIDocument> m_document;
    QPointer<sMDIView> m_view;
};

class sDocTemplate;
namespace frame {
// The template of MDI windows (command 33026): sMDIDocument, sMDIFrame, sMDIView.
std::unique_ptr<sDocTemplate> MakeMdiTemplate();
}
