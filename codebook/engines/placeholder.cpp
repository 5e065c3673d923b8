// Module vty_engines: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_engines_module = 0; }
