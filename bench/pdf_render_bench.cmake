find_package(qpdf REQUIRED)
kirn_add_benchmark(pdf_render_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/pdf_render_bench.cpp
  DEPS kirn_platform_pdf qpdf::libqpdf)
target_include_directories(pdf_render_bench PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
