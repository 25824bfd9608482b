if(TARGET kirn_load_store AND TARGET kirn_composition)
  kirn_add_benchmark(program_start_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_start_bench.cpp
    DEPS kirn_composition kirn_app kirn_load_store)
endif()
