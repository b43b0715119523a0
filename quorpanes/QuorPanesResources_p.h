// The library's own resources (the progress window's template and clips), made current
// for the length of each of its operations.
#pragma once

namespace ui {
class ResourceModule;
}

namespace quorpanes {

ui::ResourceModule& Resources();

// The library's resources searched first while it lives, as the module state switch of
// each exported operation does.
class ModuleScope
{
public:
    ModuleScope();
    ~ModuleScope();
    ModuleScope(const ModuleScope&) = delete;
    ModuleScope& operator=(const ModuleScope&) = delete;

private:
    ui::ResourceModule* m_previous;
};

}
