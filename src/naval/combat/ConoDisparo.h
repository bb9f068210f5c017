// svcConoDisparo: a ship's two batteries and their firing cones. Each cannon, taken from the ship model's
// markers, gets a shot segment fanning between the cone's stern and bow angles; the controller and the AI
// open and close the cones, hits destroy cannons, and every step drives the salvo in progress, the analysis
// of the ships in the cones and the cones' drawing. Sides are batteries: 0 port, 1 starboard.
#pragma once

#include "core/math/Vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CAnalizarCono;
class CBarcoBase;
class CDispararSalva;
class CProcTree;
class svcCombateNaval;

namespace game
{
class svcDatosBarco;
}

/// One cannon: its shot segment (origin and vector, ship's frame: x starboard, y up, z forward).
struct TCanyon
{
    bool m_bActivo = true;
    std::array<TVector3, 2> m_Segmento{};
    uint32_t m_uCubierta = 1;
    /// 0 amidships, 1 at the foremost or aftmost cannon.
    float m_fAngulo = 0.0f;
};

/// What the cones need of the ship's model: its cannon markers by side, deck and number, and the drawing of
/// the cones.
class IModeloCanyones
{
public:
    virtual ~IModeloCanyones() = default;
    /// The highest deck holding cannons.
    virtual int32_t GetNumCubiertas() = 0;
    virtual bool GetCanyon(int32_t iLado, int32_t iCubierta, int32_t iNumero, TVector3& out) = 0;
    /// The side's foremost and aftmost cannon positions.
    virtual void GetExtension(int32_t iLado, TVector3& proa, TVector3& popa) = 0;
    /// The deck whose cannons the cones are drawn from.
    virtual int32_t GetCubiertaPrincipal() = 0;
    /// Outline points of both cones (ship's frame) with their first and second colours (ARGB).
    virtual void SetConos(const std::vector<TVector3>& puntos0, const std::vector<TVector3>& puntos1,
                          uint32_t cPrimero0, uint32_t cPrimero1, uint32_t cSegundo0, uint32_t cSegundo1) = 0;
};

class svcConoDisparo
{
public:
    struct TConfDisparo
    {
        float m_fDistanciaDisparo = 0.0f;
        float m_fAnguloProa = 0.0f;
        float m_fAnguloPopa = 0.0f;
    };

    /// Finds the ship's data and the combat rules in the tree (either may be missing).
    explicit svcConoDisparo(const CProcTree* pTree);
    svcConoDisparo(game::svcDatosBarco* pDatos, svcCombateNaval* pCombate);
    ~svcConoDisparo();
    svcConoDisparo(const svcConoDisparo&) = delete;
    svcConoDisparo& operator=(const svcConoDisparo&) = delete;

    /// The ship that fires (for its matrix and controller) and the model its cannons come from.
    void SetBarco(CBarcoBase* pBarco) { m_pBarco = pBarco; }
    void SetModelo(IModeloCanyones* pModelo) { m_pModelo = pModelo; }

    /// Once: both cones at their widest, the cannons read from the model, their segments, the copies, and
    /// the salvo planner and cone analyser made. Later calls answer true at once.
    bool Init();
    /// Nothing more is updated.
    void Stop() { m_bParado = true; }
    bool IsIniciado() const { return m_bIniciado; }
    void RecalcularCono(uint32_t uLado);
    /// k in [0, 1]: the cone between its narrowest (k 0) and widest (k 1) angles and ranges.
    void SetApertura(float k, uint32_t uLado);
    /// With a bias below 1, k + 2 bias - 1; clamped to [0, 1]; both sides.
    void SetAperturaAmbos(float k, float fBias);
    /// Opens both cones as wide as that ship (or any ship) needs to lie in them.
    void ApuntarA(uint32_t uIDBarco, float fBias);
    void ApuntarAMaximo(float fBias);
    /// Side 0's cannons.
    uint32_t GetNumCanyones() const { return GetNumCanyones(0); }
    uint32_t GetNumCanyones(uint32_t uLado) const;
    /// The cannon as it is, or as it was at Init with bCopia; a default cannon past the side's list.
    TCanyon GetCanyon(uint32_t i, uint32_t uLado, bool bCopia = false) const;
    std::array<TVector3, 2> GetSegmento(uint32_t i, uint32_t uLado) const;
    bool EsActivo(uint32_t i, uint32_t uLado) const;
    /// Destroys the active cannon nearest the point (ship's frame) strictly within the radius; false if none.
    bool DestruirCanyonCercano(const TVector3& punto, float fRadio);
    /// Asks the salvo planner to fire a battery; false while it reloads.
    bool Disparar(uint32_t uLado);
    /// The cannons of that battery still firing.
    uint32_t GetNumCanyonesActivos(uint32_t uLado) const;
    /// The squared planar distance to that ship over the square of this ship's long range; 0 without
    /// either ship or a range.
    float GetDistanciaNormalizada2(uint32_t uIDBarco) const;
    /// How far the battery's cone is opened: 0 narrowest, 1 widest; 0 for a type whose angles do not differ.
    float GetApertura(uint32_t uLado) const;
    /// The summed shares of the ships of battle side 1 and of side 0 in the battery's cone.
    void SumarPorBando(uint32_t uLado, float& fBando1, float& fBando0) const;
    void Update();

    const TConfDisparo& GetConf(uint32_t uLado) const { return m_ConfDisparos[uLado & 1]; }
    CDispararSalva* GetSalva() const { return m_DispararSalva.get(); }
    CAnalizarCono* GetAnalisis() const { return m_AnalizarCono.get(); }
    CBarcoBase* GetBarco() const { return m_pBarco; }
    game::svcDatosBarco* GetDatos() const { return m_pDatos; }
    svcCombateNaval* GetCombate() const { return m_pCombate; }
    /// The long range of the ship's combat record.
    float GetRangoLargo() const;

private:
    void LeerCanyones();
    void Pintar();

    bool m_bIniciado = false;
    bool m_bChanged = true;
    bool m_bParado = false;
    std::unique_ptr<CDispararSalva> m_DispararSalva;
    std::unique_ptr<CAnalizarCono> m_AnalizarCono;
    std::array<TConfDisparo, 2> m_ConfDisparos{};
    std::array<std::vector<TCanyon>, 2> m_vCanyones;
    std::array<std::vector<TCanyon>, 2> m_vCanyonesEx;
    game::svcDatosBarco* m_pDatos = nullptr;
    svcCombateNaval* m_pCombate = nullptr;
    CBarcoBase* m_pBarco = nullptr;
    IModeloCanyones* m_pModelo = nullptr;
};
