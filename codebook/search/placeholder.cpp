// Module vty_search: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_search_module = 0; }
