# Common compile settings for every target of the project.
add_library(vty_warnings INTERFACE)
target_compile_options(vty_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wno-missing-field-initializers)
target_compile_definitions(vty_warnings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
