// Module vty_profile: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_profile_module = 0; }
