// Module vty_browser: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_browser_module = 0; }
