target_link_libraries(bench_fft PRIVATE dsp PkgConfig::FFTW3F)
