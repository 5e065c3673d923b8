// Module vty_services: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_services_module = 0; }
