// Module vty_mainwindow: its classes follow.
namespace vty { [[maybe_unused]] static const int k_vty_mainwindow_module = 0; }
