# Lua 5.4 is embedded here only, as the baseline of the interpreter's speed.
pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua54)
kirn_add_benchmark(script_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_bench.cpp
  DEPS kirn_platform_script PkgConfig::LUA54)
