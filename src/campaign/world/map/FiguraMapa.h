// SFiguraMapa: the figure of a map object: its graphic object in the campaign engine and the picking volume
// over it. Without an engine the campaign draws nothing, and a figure is then simply absent.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>

class ICampaignEngine;
class StrHandle;

struct SFiguraMapa
{
    ICampaignEngine* pEngine = nullptr;
    uint32_t uObjeto = 0;
    uint32_t uVolumen = 0;

    /// Makes the object of the type and loads the model; on success registers a volume of the kind with the
    /// identifier (kind 0xFFFFFFFF: no volume). False, with nothing kept, when the load fails; true without
    /// a figure when there is no engine.
    bool Crear(ICampaignEngine* pMotor, uint32_t uTipo, const StrHandle& hModelo, const StrHandle& hExtra1,
               const StrHandle& hExtra2, uint32_t uVariante, uint32_t uTipoVolumen, uint32_t uID);
    /// Gives back the volume and the object.
    void Destruir();

    bool Existe() const { return uObjeto != 0; }
    void SetVisible(bool bVisible, float fFade = 0.0f) const;
    /// The figure's visibility and whether its volume can be picked.
    void SetVisibleYSeleccionable(bool bVisible) const;
    void SetPosicion(const TVector3& pos) const;
    TVector3 GetPosicion() const;
    void SetEscala(const TVector3& escala, bool bAmpliado) const;
    void SetResaltado(bool b) const;
    void SetSeleccionado(bool b) const;
    void SetIndicador(uint32_t uIndicador, bool b) const;
    void SetBarrasAnexion(float fPrimera, float fSegunda) const;
    void SetBarrasAsedio(float fPrimera, float fSegunda, uint32_t uCuenta) const;
    void SetColor(float r, float g, float b, uint32_t uMaterial) const;

    static constexpr uint32_t kSinVolumen = 0xFFFFFFFFu;
};
