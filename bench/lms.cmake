target_link_libraries(bench_lms PRIVATE dsp)
