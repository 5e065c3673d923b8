// Module vty_folders: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_folders_module = 0; }
