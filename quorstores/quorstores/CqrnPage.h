// The base of the windows that plug-ins make for form fields: a page built from the
// plug-in's dialog template (with the style "child") inside a host dialog, which behaves
// as one control of the host. Tab leaves the page after its last tab stop for the host's
// control after the page, Shift+Tab before its first for the one before the page; a
// control that takes Tab itself keeps it, and Ctrl+Tab is left alone. An editable combo
// box is one stop. Enter and Escape that no control of the page takes go to the host, so
// that its default and cancel buttons answer them; a multi-line edit keeps Enter for its
// line breaks.
#pragma once
#include <ui/CDialog.h>

#include <QRect>

#include <cstdint>

class CqrnPage : public CDialog
{
public:
    // The host program's answer whether pages may translate keys now: nonzero leaves
    // every key to the control that has the focus. Without one registered the answer is 0.
    using KeyTranslationQuery = int (*)();
    static void SetKeyTranslationQuery(KeyTranslationQuery query);

    CqrnPage();
    explicit CqrnPage(std::uint32_t templateId);
    ~CqrnPage() override;

    using CDialog::Create;
    // Makes the page from its template as a child of `parent` and places it on
    // `rectangle`; false when the template cannot be had. The style and the id are not
    // used: the template decides.
    virtual bool Create(std::uint32_t style, const QRect& rectangle, QWidget* parent,
                        std::uint32_t id);

    // A frame window the host names, kept for derived pages.
    void SetParentFrame(QWidget* frame) { m_parentFrame = frame; }
    QWidget* GetParentFrame() const { return m_parentFrame; }
    // The id of the last push button of the page that was pressed; 0 until then.
    std::uint32_t GetLastCommand() const { return m_lastCommand; }

protected:
    void OnCommand(int id) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The page's own controls stay right behind the page in the host's tab order, however
    // the host placed the page in it.
    void KeepControlsBehindPage();
    // The page's next (previous) tab stop after `from`, or null after the last (first).
    QWidget* StopInside(QWidget* from, bool next) const;
    QWidget* FirstStop(bool next) const;
    // The host's tab stop after (before) the page, or null when the host has none.
    QWidget* HostStopBeside(bool next) const;

    std::uint32_t m_lastCommand = 0;
    QWidget* m_parentFrame = nullptr;
};
