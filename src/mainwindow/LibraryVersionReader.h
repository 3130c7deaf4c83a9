#pragma once
// The DSP bridge's version reader on this platform, over GetDLLVer.GetDLLVersion and
// CFileVersionInfo. Start-up installs it before Dorur::InitDSPLibrary:
//     Dorur::SetVersionLookup(ReadLibraryVersion);

#include "dsp/Dorur.h"

#include <string>

Dorur::LibraryVersion ReadLibraryVersion(const std::string& libraryName);
