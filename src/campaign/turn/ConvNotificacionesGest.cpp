// CConvNotificacionesGest: the stand-in's file reading and text.
#include "campaign/turn/ConvNotificacionesGest.h"

#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"

bool CConvNotificacionesGest::Init(const StrHandle& hFichero)
{
    // The parsed tree is local and dropped on return; a failed reload also clears an earlier
    // success.
    CSBNode root;
    m_bCargado = root.LoadFile(hFichero);
    return m_bCargado;
}

StrHandle CConvNotificacionesGest::ComponerTexto(const StrHandle& hCodigo, const std::vector<uint32_t>& /*params*/,
                                                 const StrHandle& hFormato) const
{
    // Tests the handle before reading its text; a null or empty format falls back to the code.
    return GetLocalizedText(hFormato && hFormato.Text()[0] != '\0' ? hFormato : hCodigo);
}
