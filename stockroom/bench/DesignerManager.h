// Benchmark support: the designer's resource manager on a connection.
#pragma once
#include <stockroom/CResourceManager.h>

#include <memory>

namespace bench {

// No cache, no rights, no extra segments: the base rows as they are stored.
inline std::unique_ptr<CResourceManager> DesignerManager(CDatabaseEx& database)
{
    auto manager = std::make_unique<CResourceManager>();
    manager->Init(&database, 0, 0, 0, 0);
    manager->SetExtSegmentStatus(0);
    manager->SetUserPermitionsStatus(0);
    return manager;
}

}
