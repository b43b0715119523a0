// The application's local document held for the length of a scope.
#pragma once

#include "shell/CLaunchpadApp.h"
#include "shell/CLaunchpadDoc.h"

#include <QPointer>

class LocalDocumentScope
{
public:
    LocalDocumentScope(CLaunchpadApp* app, CLaunchpadDoc* document) : m_app(app)
    {
        if (m_app) {
            m_saved = m_app->GetLocalDocument();
            m_app->SetActiveDocument(document);
        }
    }
    ~LocalDocumentScope() { Restore(); }
    LocalDocumentScope(const LocalDocumentScope&) = delete;
    LocalDocumentScope& operator=(const LocalDocumentScope&) = delete;

    // Puts the saved document back now rather than at the end of the scope.
    void Restore()
    {
        if (m_app)
            m_app->SetActiveDocument(m_saved);
        m_app = nullptr;
    }

private:
    CLaunchpadApp* m_app;
    QPointer<CLaunchpadDoc> m_saved;
};
