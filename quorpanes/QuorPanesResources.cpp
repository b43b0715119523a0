// The library's resource module.
#include "QuorPanesResources_p.h"

#include <ui/Resources.h>

namespace quorpanes {
namespace {

// Holds the single module object that each scope makes current; a scope restores what it found, so
// nested scopes must end in reverse order.
ui::ResourceModule module("QuorPanes", QStringLiteral(":/quorpanes"));

}

ui::ResourceModule& Resources()
{
    return module;
}

ModuleScope::ModuleScope() : m_previous(ui::CurrentResourceModule())
{
    ui::SetCurrentResourceModule(&module);
}

ModuleScope::~ModuleScope()
{
    ui::SetCurrentResourceModule(m_previous);
}

}
