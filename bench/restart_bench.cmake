if(TARGET kirn_load_store)
  kirn_add_benchmark(restart_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/restart_bench.cpp DEPS kirn_app kirn_load_store)
endif()
