// Registry of open windows and the interfaces windows offer each other.
namespace vty { [[maybe_unused]] static const int k_windows_module = 0; }
