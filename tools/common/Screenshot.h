// The frame on screen written to a picture file by a run tool.
#pragma once

#include <string>

class IGrxDevice;

/// True when the file name ends in the extension (".png"), in any case.
bool TieneExtension(const std::string& sFichero, const char* pszExtension);

/// The frame on screen as a PNG or a BMP file, as its name says.
bool GuardarFoto(IGrxDevice& device, const std::string& sFichero);
