// The browser window built from a layout text held in a script variable, the width a
// legacy layout takes from its columns, and toolbar buttons with stored pictures.
#include "browsers/sWindow.h"

#include "browsers/BrowserLayout.h"

#include <frame/CChildFrame.h>
#include <frame/CFlatToolBar.h>
#include <grid/sColumn.h>
#include <interpreter/aAlias.h>
#include <interpreter/sCharToRect.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/StoredPictures.h>
#include <shell/sXFunction.h>
#include <shell/CLaunchpadApp.h>
#include <quorstores/sBitmap.h>

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <cmath>

CBRBrowser* sWindow::BuildFromString(CBRBrowser& item, CLaunchpadDoc* document)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return nullptr;
    sTable* table = document ? document->GetsTable() : nullptr;
    sSqlManager* connection = table ? table->sqlManager() : host->GetFirstConnect();
    void* cookie = connection && connection->GetLocalOn()
                       ? static_cast<void*>(connection->GetCookieAlias())
                       : nullptr;
    aAlias* variable = aAlias::GetaAlias("_BRWRESOURCE", host->FixedVariables(), 0, cookie);
    if (!variable)
        return nullptr;
    // The variable is consumed: a second browser statement without a new text opens bare.
    const std::string text = *variable;
    host->FixedVariables().free(variable);
    const browsers::BrowserLayout layout = browsers::ParseBrowserLayout(text);
    {
        // Legacy cells are measured in the window's font when no form cell is known yet.
        const FloatSize kept = sCharToRect::m_float_size;
        if (kept.cx <= 0 || kept.cy <= 0) {
            sCharToRect::SetSize(this);
            sCharToRect::m_float_size = {static_cast<double>(sCharToRect::m_size.cx),
                                         static_cast<double>(sCharToRect::m_size.cy)};
        }
        browsers::ApplyBrowserLayout(layout, item);
        sCharToRect::m_float_size = kept;
    }
    if (!layout.help.empty())
        item.m_helpId = sXFunction::GetResIdObject(connection, layout.help.c_str(), 8);
    m_legacyLayout = layout.legacy;
    // The item stands for a window of its own, even without a stored name.
    if (item.m_strName.empty())
        item.m_strName = "_BRWRESOURCE";
    return &item;
}

double sWindow::CellWidth()
{
    if (sCharToRect::m_float_size.cx > 0)
        return sCharToRect::m_float_size.cx;
    return sCharToRect::m_size.cx > 0 ? sCharToRect::m_size.cx : 8.0;
}

bool sWindow::FitFrameWidthToColumns(QRect& rect, const sColumn& grid, int titleLength)
{
    int sum = 0;
    const QHeaderView* header = grid.horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        if (const int width = header->sectionSize(c); width >= 1)
            sum += width;
    const double cell = CellWidth();
    // At most 80 cells, at least the title's length (36 to 80 cells).
    const int most = static_cast<int>(std::lround(80 * cell));
    const bool fitted = sum <= most;
    sum = std::min(sum, most);
    sum = std::max(sum, static_cast<int>(std::lround(std::clamp(titleLength, 36, 80) * cell)));
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    rect.setWidth(sum + 3 * scrollBar);
    return fitted;
}

int sWindow::AddToolBarButton(const char* picture, CMDIChildWnd* frame, std::uint32_t command,
                              int position, int kind)
{
    auto* child = dynamic_cast<CChildFrame*>(frame);
    CToolBarTrueColor* bar = child ? child->OwnToolBar() : nullptr;
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!bar || !picture || !*picture || !app)
        return 0;
    for (int i = 0; i < bar->GetButtonCount(); ++i)
        if (bar->GetButtonCommand(i) == command)
            return 0;
    // The application's picture map keeps the picture while the program runs.
    sBitmap* bitmap = LoadBitmapFromDB(picture, nullptr, true, app->m_strDeveloperId.c_str());
    if (!bitmap)
        return 0;
    const QPixmap& image = kind == 0 ? bitmap->GetBMP16() : bitmap->Bitmap();
    if (image.isNull())
        return 0;
    const int first = static_cast<int>(bar->NormalImages().size());
    bar->AddBitmap(1, &image);
    if (static_cast<int>(bar->NormalImages().size()) <= first)
        return 0;
    const int at = std::clamp(position, 0, bar->GetButtonCount());
    return bar->InsertButton(at, command, first) ? 1 : 0;
}
