# ccache as the compiler launcher when it is installed (never required), unless the caller named a
# launcher. Paths are hashed relative to the source tree and the build folder is left out of the
# hash, so every checkout on the machine (and CI's fresh clone) shares the user's default cache;
# debug information then names the folder of the checkout that compiled a file first.
# ccache caches the files that use a precompiled header only with pch_defines and time_macros
# sloppiness; the header's mtime and ctime are those of its build, new in every build folder.
if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ROVUVOZI_CCACHE ccache)
  if(ROVUVOZI_CCACHE)
    set(launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${ROVUVOZI_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  endif()
endif()
