// A shared library for the version reader's tests; its CMake target gives it a version block.
extern "C" int rovuvozi_version_test_library() { return 1; }
