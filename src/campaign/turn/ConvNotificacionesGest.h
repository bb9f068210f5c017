// CConvNotificacionesGest: the notices converter, as far as the players service uses it so far: it reads
// the notices file and gives a code's kind, message-box kind, text and icon. The converter itself is built
// with the turn flow; until then a code is of kind 161, message box 0, its text the localised text of the
// format (or of the code) and it has no icon.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

struct SPictureParams;

class CConvNotificacionesGest
{
public:
    static constexpr int32_t kTipoDesconocido = 161;

    virtual ~CConvNotificacionesGest() = default;

    /// True when the notices file reads.
    virtual bool Init(const StrHandle& hFichero);
    virtual void Limpiar() { m_bCargado = false; }
    virtual int32_t GetTipo(const StrHandle& /*hCodigo*/) const { return kTipoDesconocido; }
    virtual int32_t GetTipoMsgBox(const StrHandle& /*hCodigo*/) const { return 0; }
    virtual StrHandle ComponerTexto(const StrHandle& hCodigo, const std::vector<uint32_t>& params,
                                    const StrHandle& hFormato) const;
    /// Null when the code shows no icon.
    virtual const SPictureParams* GetIcono(const StrHandle& /*hCodigo*/,
                                           const std::vector<uint32_t>& /*params*/) const
    {
        return nullptr;
    }

    bool IsCargado() const { return m_bCargado; }

private:
    bool m_bCargado = false;
};
