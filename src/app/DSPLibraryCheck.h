#pragma once
// Start-up's acceptance of the vector library, from the values the bridge read
// (Dorur::DLLVersion, DLLBuild, DLLPath): a missing library and a build below 330 each bring a
// Yes/No box. Returns false when the user answered No, that is, the program must end.

#include <cstdint>
#include <string>

bool CheckDSPLibrary(const std::string& dllVersion, int32_t dllBuild, const std::string& dllPath);
