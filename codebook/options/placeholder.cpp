// Module vty_options: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_options_module = 0; }
