// Module vty_tree: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_tree_module = 0; }
