// svcAnalistaBatalla: one report per ship of the naval battle for the fleet director, refreshed once a
// period: whether the ship still fights, its side, what is left of it as fractions of the strongest ship
// type's points, its guns and its speed, and its distances to the others, cached until the next refresh.
#pragma once

#include "core/math/Vector.h"

#include <array>
#include <cstdint>
#include <map>

class CBarcoBase;
class svcCombateNaval;
class svcGestorBarcos;
class svcMapaNaval;

struct Informe_AnalistaBatalla
{
    static constexpr int32_t kSinBando = 3;

    uint32_t m_idBarco = 0;
    CBarcoBase* m_pBarco = nullptr;
    bool m_bOld = true;
    uint32_t m_uLastUpdate = 0;
    bool m_bActive = false;
    int32_t m_eBando = kSinBando;
    /// Hull, crew and sails as fractions of the reference maxima.
    std::array<float, 3> m_fDanyos{};
    float m_fDanyonsMin = 0.0f;
    /// The least of hull, crew and sails as fractions of the ship's own type.
    float m_fDanyosRel = 0.0f;
    int32_t m_eMunicionActiva = -1;
    float m_fCanyonesMax = 0.0f;
    float m_fCanyones = 0.0f;
    float m_fVelocidadMax = 0.0f;
    float m_fVelocidad = 0.0f;
    /// Normalised squared distances to other ships by id, until the next refresh.
    std::map<uint32_t, float> m_mDistancias;

    /// The squared distance to another ship over the squared work size of the sea; 0 for an unknown ship.
    float GetDistance(uint32_t uOtro);

private:
    friend class svcAnalistaBatalla;
    const svcGestorBarcos* m_pGestor = nullptr;
    TVector2 m_WorkSize{0.0f, 0.0f};
};

class svcAnalistaBatalla
{
public:
    /// The reference maxima: the fastest ship's top speed and the ship of the line's points and guns.
    struct tMaximos
    {
        float velocidad = 0.0f;
        float casco = 0.0f;
        float tripulacion = 0.0f;
        float velamen = 0.0f;
        float canyones = 0.0f;
    };

    svcAnalistaBatalla(const svcGestorBarcos* pGestor, const svcMapaNaval* pMapa, const svcCombateNaval* pCombate);

    /// The maxima and a report per ship; nothing for a restored service.
    bool Init();
    /// Refreshes every report, noting whether a ship started or stopped fighting.
    void Update();
    /// Null for a ship the analyst does not know.
    Informe_AnalistaBatalla* GetInforme(uint32_t uBarco);
    bool GetChangedActiveAgents() const { return m_bChangedActiveAgents; }
    uint32_t GetTickCount() const { return m_uTickCount; }
    const tMaximos& GetMaximos() const { return m_tMaximos; }
    const std::map<uint32_t, Informe_AnalistaBatalla>& GetInformes() const { return m_mInformes; }

private:
    void Refrescar(Informe_AnalistaBatalla& informe);

    bool m_bInicializado = false;
    bool m_bChangedActiveAgents = false;
    tMaximos m_tMaximos;
    uint32_t m_uTickCount = 0;
    std::map<uint32_t, Informe_AnalistaBatalla> m_mInformes;
    const svcGestorBarcos* m_pGestor;
    const svcMapaNaval* m_pMapa;
    const svcCombateNaval* m_pCombate;
};

/// 0 when the whole is not above 0: a reference of nothing measures nothing.
inline float FraccionDe(float fParte, float fTodo)
{
    return fTodo > 0.0f ? fParte / fTodo : 0.0f;
}
