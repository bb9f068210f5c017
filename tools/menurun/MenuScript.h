// A menurun script: one action or check a line, "FRAME VERB ARGS", played in order. Blank lines and lines
// starting with '#' are skipped; a text argument may be written in double quotes to hold spaces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SLineaGuion
{
    uint32_t uLinea = 0; ///< in the file, from 1
    uint32_t uFrame = 0; ///< the frame the line waits for
    std::string sVerbo;  ///< "expect page", "wait mode", "click" ...
    std::vector<std::string> args;
};

/// False with a "file:line: message" complaint for an unreadable file, a line without its frame, an unknown
/// verb or a wrong number of arguments.
bool LeerGuion(const std::string& sFichero, std::vector<SLineaGuion>& lineas, std::string& sError);

/// A four-character identifier as the definitions write it ('M__1' or M__1); false when it is not four
/// characters.
bool CodigoDe(const std::string& sTexto, uint32_t& uCodigo);
