// The memo fields of a form: the editor kit's field controls (a plain multi-line field, or
// a code field) with the big-editor button, exchanging the field's whole text.
#pragma once
#include "forms/FieldExchange.h"

#include <quillset/CMaximizeColorEdCtrl.h>
#include <quillset/CMaximizeCtrl.h>

#include <string>

template <class Editor>
class sMemoFieldOf : public Editor, public sFieldExchange
{
public:
    using Editor::Editor;

    // The record's text into the field; a null shows as empty. The field shows it itself.
    int OnGetData(bool, DataExchangeRecord& exchange) override
    {
        Editor::SetData(exchange.null || !exchange.value ? std::string() : *exchange.value);
        Editor::SetModify(false);
        return GetDataShown;
    }
    // An edited text, whole, into the record; an unedited field gives nothing.
    int OnSetData(bool, DataExchangeRecord& exchange) override
    {
        if (!Editor::IsModify())
            return SetDataSkip;
        std::string text;
        Editor::GetData(text);
        *exchange.value = text;
        exchange.null = false;
        Editor::SetModify(false);
        return SetDataStored;
    }
    bool GetModify() const override { return Editor::IsModify(); }
    void SetModify(bool modified) override { Editor::SetModify(modified); }
};

using sMemoField = sMemoFieldOf<CMaximizeCtrl>;
using sCodeMemoField = sMemoFieldOf<CMaximizeColorEdCtrl>;
