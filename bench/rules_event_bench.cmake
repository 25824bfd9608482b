kirn_add_benchmark(rules_event_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/rules_event_bench.cpp DEPS kirn_rules)
