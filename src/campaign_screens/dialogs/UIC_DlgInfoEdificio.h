// CUIC_DlgInfoEdificio: the map's information dialog of a building kind: its picture, name and description,
// the building it upgrades into, and the production bonus it gives the player when it stands in his capital.
#pragma once

#include "app/services/ServiceLink.h"
#include "campaign/state/Riquezas.h"
#include "campaign_screens/dialogs/UIC_DlgInfoObjGestion.h"

#include <cstdint>
#include <string>

class CEvaluadorReglas;
class svcDefConstrucciones;
class svcGestorJugadores;
class svcMapaGestion;
struct sDefConstruccion;
struct TReglaConsAumentoProduccion;

namespace info_edificio
{
/// Resource kinds of the bonus icon.
enum ERecurso : uint32_t
{
    RECURSO_NINGUNO = 0,
    RECURSO_COMIDA = 1,
    RECURSO_CIENCIA = 2,
    RECURSO_POBLACION = 3,
    RECURSO_MATPRIMAS = 4,
    RECURSO_DINERO = 5,
};
/// The bonus text: for science, food, money, raw materials and population in that order, each non-zero
/// percentage of the net production, truncated, separated by a blank; the kind of the last one written.
std::string TextoBonus(const TReglaConsAumentoProduccion& bonus, const sRiquezas& neta, uint32_t& uRecurso);
} // namespace info_edificio

class CUIC_DlgInfoEdificio final : public CUIC_DlgInfoObjGestion
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGINFOEDIFICIO";

    explicit CUIC_DlgInfoEdificio(CProc* pParent);

    /// The picture's record and folder, the upgrade icon's place, the resource icon and its five faces;
    /// fails without "IMG", "RUTA" or "RESOURCE_ICON".
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void OnChildMessage(sUIMsg& msg) override;
    /// Shows the building kind (a definition index) for the player; nothing opens when the upgrade's icon
    /// cannot be made.
    void Open(uint32_t uIDJugador, uint32_t uIdxDef) override;

    CUIC_Bitmap* GetIconoUpgrade() const { return m_pBmpUpgrade; }
    CUIC_Bitmap* GetIconoRecurso() const { return m_pBmpIconResource; }

private:
    bool ShowUpgrade(const sDefConstruccion* pDef);
    void ShowBonusProduccion(uint32_t uIdxDef);
    CUIC_Bitmap* CreateIconoRecurso(uint32_t uRecurso);
    void SetTexto(uint32_t uId, const StrHandle& hTexto, bool bArriba = false);

    int32_t m_upgradeIconPos[2] = {0, 0};
    CUIC_Bitmap* m_pBmpUpgrade = nullptr;
    CUIC_Bitmap* m_pBmpIconResource = nullptr;
    CUIC_Bitmap::sUICBitmapInitParams m_paramsIconResource;
    int32_t m_iCoordsIconoPoblacion[2] = {0, 0};
    int32_t m_iCoordsIconoComida[2] = {0, 0};
    int32_t m_iCoordsIconoDinero[2] = {0, 0};
    int32_t m_iCoordsIconoCiencia[2] = {0, 0};
    int32_t m_iCoordsIconoMatPrimas[2] = {0, 0};

    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcDefConstrucciones> m_DefConstrucciones;
    TServiceLink<CEvaluadorReglas> m_Reglas;
    TServiceLink<svcGestorJugadores> m_Jugadores;
};
