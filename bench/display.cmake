target_link_libraries(bench_display PRIVATE display Qt6::Widgets)
