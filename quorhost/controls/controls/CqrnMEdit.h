// The masked edit: the edit of a running form whose content follows a mask. The engine is
// the mask model; the edit hands it each key, character, click and clipboard step with the
// window text and selection, and shows the text and selection the model gives back.
#pragma once
#include "controls/CqrnEdit.h"
#include "controls/CqrnMaskModel.h"

#include <memory>
#include <string>
#include <string_view>

class CqrnMEdit : public CqrnEdit
{
public:
    explicit CqrnMEdit(QWidget* parent = nullptr);
    ~CqrnMEdit() override;

    int SetMask(std::string_view mask);
    int SetMaskedText(std::string_view text, int start, bool insert, bool strict, bool notify);
    std::string GetMaskedText(bool trim) const;
    void SetPromptChar(char character);
    void ClearText();
    bool IsMaskActive() const;

    // Loads the value into the edit (from position 0, overwrite, strict, silent), or saves
    // it: the value untrimmed, and the shown text in `shown`.
    void ExchangeData(bool save, std::string& value, std::string& shown);

    void Copy() override;
    void Cut() override;
    void Paste() override;

    controls::CqrnMaskModel& Model() { return *m_model; }
    const controls::CqrnMaskModel& Model() const { return *m_model; }

protected:
    CqrnMEdit(QWidget* parent, std::unique_ptr<controls::CqrnMaskModel> model);

    void OnKeyDown(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool OffersPlainEditing() const override { return !IsMaskActive(); }
    std::string DraggedText(int start, int end) const override;
    int InsertDropped(int position, const std::string& text) override;

    // The window's text and selection into the model, and the model's back into the
    // window; `edited`: the user changed the text, the owner hears of it.
    void SyncIn() const;
    void SyncOut(bool edited);
    // Runs after the model's text reached the window (the dynamic edits align there).
    virtual void AfterSync() {}
    // The characters of a key or input event, one by one into the model.
    void TypeText(const QString& text);

private:
    std::unique_ptr<controls::CqrnMaskModel> m_model;
};
