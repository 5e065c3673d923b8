// Module vty_printcontrol: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_printcontrol_module = 0; }
