#pragma once

namespace vlm::appkit {

class GraphicsContext;
class View;

// Paints a view and its visible subtree into a context whose user space is the coordinate
// system of the view's superview (for a root view: its window's or popup's base
// coordinates). Each view is translated, flipped as needed and clipped to its bounds; views
// that miss the context's clip are skipped with their subtrees. Iterative, so a deep tree
// cannot exhaust the stack.
void paintViewTree(GraphicsContext& context, View& root, bool superviewFlipped);

}  // namespace vlm::appkit
