// Module vty_analysis: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_analysis_module = 0; }
