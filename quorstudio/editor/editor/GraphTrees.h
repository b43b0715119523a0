// The trees of the object graph windows, built from the repository's reference graph
// without any window: the dependency tree, the call tree and the reverse call tree of one
// object, and the walks the tree commands make over them.
#pragma once
#include <stockroom/TObject.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CObjectLinkListGraph;

namespace quorstudio {

// Image numbers of the items: the type for an object the graph holds, +13 for one it does
// not hold, +26 for an object repeating one of its ancestors.
inline constexpr int GraphMissingImage = 13;
inline constexpr int GraphCycleImage = 26;

struct GraphTreeItem
{
    TObjectGraph node;
    int parent = -1;         // index of the parent item; -1 at the root level
    int image = 0;
    bool found = false;
    bool cycle = false;
};

// The items in pre-order: an item's children follow it, in their order, before its next
// sibling.
struct GraphTree
{
    std::vector<GraphTreeItem> items;
    bool cancelled = false;
};

// Polled before every item: true stops the build, which then leaves an empty tree.
using GraphCancelCheck = std::function<bool()>;

// The objects the root's segments call or use, recursively; a repeated ancestor is shown
// once more, without children.
GraphTree BuildDependsTree(const TObjectGraph& root, const CObjectLinkListGraph& graph,
                           const GraphCancelCheck& cancelled = {});
// Every chain of callers, from each caller nobody calls down to the root.
GraphTree BuildCallTree(const TObjectGraph& root, const CObjectLinkListGraph& graph,
                        const GraphCancelCheck& cancelled = {});
// The objects that call or use the root, recursively upwards.
GraphTree BuildReverseCallTree(const TObjectGraph& root, const CObjectLinkListGraph& graph,
                               const GraphCancelCheck& cancelled = {});

// The item's text: the name, and the description in brackets when there is one.
std::string GraphItemText(const TObjectGraph& node);
// Whether the node carries a mark at all: base objects (categories 0 and 2) only.
inline bool GraphNodeMarkable(const TObjectGraph& node)
{
    return node.m_substitutionState == 0 || node.m_substitutionState == 2;
}

// The search key of the graph windows: type 0 matches every type.
struct GraphSearchKey
{
    std::int32_t type = 0;
    std::string text;
    bool wholeWord = false;
};
// The whole word equals the name or the description ignoring case; otherwise either
// contains the text ignoring case.
bool GraphNodeMatches(const TObjectGraph& node, const GraphSearchKey& key);

// The tooltip of an item: its calling segments numbered, or "Пусто".
std::string GraphTipText(const TObjectGraph& node);

}
