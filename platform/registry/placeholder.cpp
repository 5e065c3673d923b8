// Module vty_registry: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_registry_module = 0; }
