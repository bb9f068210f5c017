// CDiplomaciaIconVisorMatrizObj: a player's cell of the diplomatic news: a background, the player's flag
// as a button with the name as tooltip, and two small grids of the flags of its allies and its enemies.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEstadoJuego;
class CUIC_BotonTexto;
class CUIC_VisorMatrizCtrls;
class svcGestorJugadores;
class svcGestorRelaciones;
class svcIdxDefsConverter;

class CDiplomaciaIconVisorMatrizObj final : public CIconVisorMatrizObj
{
public:
    CDiplomaciaIconVisorMatrizObj() = default;
    ~CDiplomaciaIconVisorMatrizObj() override;

    /// False when the file cannot be read, the background or flag cannot be made (no flag style for the
    /// country nor "DEFAULT"), or either small grid does not start.
    bool Init(CUIC_VisorMatrizCtrls* pVisor, uint32_t uIDJugador, const StrHandle& hFichero,
              const StrHandle* pNombre);
    /// The small grids made again from the players at war with and under mutual protection with the
    /// player, eliminated players left out.
    void Refresh();

    void SetPosition(int32_t iX, int32_t iY) override;
    void SetPriority(uint8_t uPriority) override;
    void SetVisible(bool bVisible) override;
    void SetLayer(int32_t iLayer) override;
    void Release(bool bKill) override;

    uint32_t GetJugador() const { return m_uIDJugador; }
    CUIC_BotonTexto* GetBandera() const { return m_pBandera; }
    CUIC_VisorMatrizCtrls* GetVisorAliados() const { return m_pVisorAliados; }
    CUIC_VisorMatrizCtrls* GetVisorEnemigos() const { return m_pVisorEnemigos; }
    size_t GetNumAliados() const { return m_iconosAliados.size(); }
    size_t GetNumEnemigos() const { return m_iconosEnemigos.size(); }

private:
    using TIconos = std::vector<std::unique_ptr<CIconVisorMatrizObj>>;
    bool CrearBandera(const CSBNode& nodo, const StrHandle* pNombre);
    CUIC_VisorMatrizCtrls* CrearVisor(const CSBNode& nodo, int32_t (&pos)[2]) const;
    void Llenar(uint32_t uEstado, CUIC_VisorMatrizCtrls* pVisor, TIconos& iconos);
    void LiberarIconos(bool bKill);

    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcIdxDefsConverter> m_Converter;
    TServiceLink<svcGestorRelaciones> m_Relaciones;
    TServiceLink<CEstadoJuego> m_Estado;
    CUIC_VisorMatrizCtrls* m_pVisorEnemigos = nullptr;
    CUIC_VisorMatrizCtrls* m_pVisorAliados = nullptr;
    CUIC_BotonTexto* m_pBandera = nullptr;
    TIconos m_iconosAliados;
    TIconos m_iconosEnemigos;
    int32_t m_posVisorAliados[2] = {0, 0};
    int32_t m_posVisorEnemigos[2] = {0, 0};
    int32_t m_posBandera[2] = {0, 0};
    uint32_t m_uIDJugador = 0;
    CUIC_VisorMatrizCtrls* m_pParent = nullptr;
};
