# The liquid-dsp reference chain needs libliquid-dev (scripts/bench installs it); without it the
# benchmark is left out of the build.
find_library(LIQUID_LIBRARY liquid)
find_path(LIQUID_INCLUDE_DIR liquid/liquid.h)
if(LIQUID_LIBRARY AND LIQUID_INCLUDE_DIR)
  target_include_directories(bench_chain SYSTEM PRIVATE ${LIQUID_INCLUDE_DIR})
  target_link_libraries(bench_chain PRIVATE receiver tuning ${LIQUID_LIBRARY})
else()
  message(STATUS "liquid-dsp not found: bench_chain is not built")
  set_target_properties(bench_chain PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
