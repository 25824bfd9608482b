kirn_add_benchmark(model_access_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_access_bench.cpp DEPS kirn_model)
