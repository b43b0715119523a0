// The Scintilla view of a text model inside a code editor window: it shows the model's
// document, takes the model's language for its colours and hands keys, the wheel, the
// context menu, clipboard data and drops to its controller.
#pragma once
#include "LanguageLexer_p.h"

#include <Qsci/qsciscintilla.h>

#include <functional>

class SECEdit;
class SECEditController;

namespace quillset::detail {

// The private MIME type of a column selection: its lines go in as a column.
inline constexpr const char* ColumnSelectMime = "application/x-quor-column-select";

class EditSurface : public QsciScintilla
{
public:
    EditSurface(SECEdit& model, QWidget* parent);
    ~EditSurface() override;

    SECEdit& Model() const { return m_model; }
    void SetController(SECEditController* controller) { m_controller = controller; }
    // Takes the model's language (colours, font, tabs) and overwrite mode again.
    void ApplyLanguage();
    // Called for each visible line after the marks are drawn, with the line's rectangle
    // of the mark gutter.
    using MarkPainter = std::function<void(int line, QPainter& painter, const QRect& marks)>;
    void SetMarkPainter(MarkPainter painter) { m_markPainter = std::move(painter); }

    // QScintilla's clipboard and drag data in the system's form.
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    SECEdit& m_model;
    SECEditController* m_controller = nullptr;
    LanguageLexer* m_lexer;
    MarkPainter m_markPainter;
};

}
