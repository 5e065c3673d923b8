// Module vty_printreport: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_printreport_module = 0; }
