// CUIC_DlgInfoProvincia and CUIC_DlgInfoProvinciaMaritima: the map's information dialogs of a land and a sea
// province: name, description, scenario picture, the owner's flag, its production and how the five great
// powers stand towards its sovereign.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/state/Riquezas.h"
#include "campaign_screens/dialogs/UIC_DlgInfoObjGestion.h"

#include <cstdint>
#include <string>

class CEvaluadorReglas;
class CProvincia;
class svcEstadoJuego;
class svcGestorJugadores;
class svcGestorRelaciones;
class svcIdxDefsConverter;
class svcMapaGestion;

namespace info_provincia
{
/// A production text: the real amount, "/", the recorded one, both signed.
std::string Produccion(int32_t iReal, int32_t iBase);
/// A great power's relation from a hostility: the bar's value (100 - h truncated) and the text (100 - h
/// rounded up, then "%"); both within 0 to 100.
uint32_t ValorBarra(float fHostilidad);
std::string TextoRelacion(float fHostilidad);
} // namespace info_provincia

class CUIC_DlgInfoProvincia final : public CUIC_DlgInfoObjGestion
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGINFOPROVINCIA";

    explicit CUIC_DlgInfoProvincia(CProc* pParent);

    bool Start(const CSBNode& params) override;
    void Stop() override;
    /// Shows the province for the player.
    void Open(uint32_t uIDJug, uint32_t uIDProvincia) override;
    /// Clears the description, then closes.
    void Close() override;
    /// Shown: the relation bars and buttons of the province's sovereign, 'BMCI' hidden for a province with
    /// a capital, the flag only for a land province.
    void SetActive(bool bActive) override;

    uint32_t GetIDProvincia() const { return m_uIDProvincia; }
    bool IsMaritima() const { return m_bMaritima; }
    CUIC_Bitmap* GetEscenario() const { return m_pBmpEscenario; }
    CUIC_Bitmap* GetBandera() const { return m_pBmpBandera; }

private:
    const CProvincia* Provincia() const;
    void ShowProduccion(const CProvincia* pProvincia);
    /// The relation bars and texts; returns the reference player (0 at sea or without a province).
    uint32_t ShowRelaciones();
    void SeleccionarBotonesJugador(uint32_t uIDReferencia);
    void SetTexto(uint32_t uId, const std::string& texto, bool bArriba = false);

    uint32_t m_uIDProvincia = 0;
    uint32_t m_uIDJug = 0;
    bool m_bMaritima = false;
    CUIC_Bitmap* m_pBmpEscenario = nullptr;
    int32_t m_posBmpEscenario[2] = {0, 0};
    CUIC_Bitmap* m_pBmpBandera = nullptr;
    int32_t m_posBmpBandera[2] = {0, 0};

    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcEstadoJuego> m_Estado;
    TServiceLink<svcGestorRelaciones> m_Relaciones;
    TServiceLink<CEvaluadorReglas> m_Reglas;
    TServiceLink<svcIdxDefsConverter> m_Converter;
};

class CUIC_DlgInfoProvinciaMaritima final : public CUIC_DlgInfoObjGestion
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGINFOPROVINCIAMARITIMA";

    explicit CUIC_DlgInfoProvinciaMaritima(CProc* pParent);

    /// The dialog and the scenario picture's place; a sea province shows no picture of its own.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Open(uint32_t uIDJug, uint32_t uIDProvincia) override;
    void Close() override;

    uint32_t GetIDProvincia() const { return m_uIDProvincia; }
    CUIC_Bitmap* GetEscenario() const { return m_pBmpEscenario; }

private:
    uint32_t m_uIDProvincia = 0;
    uint32_t m_uIDJug = 0;
    CUIC_Bitmap* m_pBmpEscenario = nullptr;
    int32_t m_posBmpEscenario[2] = {0, 0};

    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcIdxDefsConverter> m_Converter;
};
