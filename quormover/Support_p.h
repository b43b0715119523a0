// Small helpers of the library's SQL texts and windows.
#pragma once
#include <QWidget>

#include <string>
#include <string_view>

namespace quormover {

// The text with every "'" doubled, for a literal between single quotes.
std::string DoubleQuotes(std::string_view value);

// Window updates of a widget off for a scope, as they were after it.
class UpdatesLocked
{
public:
    explicit UpdatesLocked(QWidget& widget) : m_widget(widget), m_was(widget.updatesEnabled())
    {
        m_widget.setUpdatesEnabled(false);
    }
    ~UpdatesLocked() { m_widget.setUpdatesEnabled(m_was); }
    UpdatesLocked(const UpdatesLocked&) = delete;
    UpdatesLocked& operator=(const UpdatesLocked&) = delete;

private:
    QWidget& m_widget;
    bool m_was;
};

}
