// An owning array of documents: destroying an element closes the document's frames (and
// with them its views) and deletes the document, so no view outlives its document.
#pragma once
#include "CTypedPtrArrayEx.h"

class CDocument;

struct DocumentCloser
{
    void operator()(CDocument* document) const;
};

class CCloseDocPtrArrayEx : public CTypedPtrArrayEx<CDocument*, DocumentCloser>
{
};
