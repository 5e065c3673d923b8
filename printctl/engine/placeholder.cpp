// Module vty_printengine: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_printengine_module = 0; }
