// CUIC_DlgVisorEdificios: the province buildings viewer 'DLED' of the contents panel: the buildings a land
// province has, could have and is building, by the ruler's technology levels (the era tabs) or, in a
// foreign province, by the viewer's own levels; the ruler's government building; and the trade departments
// other players keep there.
#pragma once

#include "app/services/ServiceLink.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/windows/UIC_Dialogo.h"

#include <cstdint>
#include <vector>

class CEvaluadorReglas;
class CIconEdificioObj;
class CKeyedPoolList;
class CProvincia;
class CUIC_GestorCheckBox;
class CUIC_VisorMatrizCtrls;
class svcDefArbolTecnologias;
class svcDefConstrucciones;
class svcGestorJugadores;
class svcIdxDefsConverter;
class svcMapaGestion;

class CUIC_DlgVisorEdificios : public CUIC_Dialogo
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGVISOREDIFICIOS";

    /// A tab and the picture shown while it is selected.
    struct TInfoEnlace
    {
        uint32_t uIDBoton = 0;
        CUIC_Bitmap* pBitmap = nullptr;
    };
    /// One building icon of a group.
    struct sEdificio
    {
        uint32_t uKey = 0;
        uint32_t uIdxDef = 0;
        CIconEdificioObj* pIcono = nullptr;
        bool bConstruido = false;
    };
    enum EGrupo : uint32_t
    {
        GRUPO_ERA1 = 0,
        GRUPO_ERA2 = 1,
        GRUPO_ERA3 = 2,
        GRUPO_NEUT = 3,
        GRUPO_DEPARTAMENTOS = 4,
        NUM_GRUPOS = 5,
    };

    explicit CUIC_DlgVisorEdificios(CProc* pParent);
    ~CUIC_DlgVisorEdificios() override;

    /// The dialog, the government icon's place and the tabs' pictures; fails for a tab with no id or no
    /// picture.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    /// The tabs enabled by the ruler's levels and by whether the province is his.
    void Resume() override;
    void SetActive(bool bActive) override;
    /// A right click on a building sends its definition; a tab pressed shows its group.
    void OnChildMessage(sUIMsg& msg) override;

    /// Fills every group for the player looking at the province and selects the highest era; false (every
    /// group empty) when a building's icon cannot be made.
    virtual bool Show(uint32_t uIDJugador, CProvincia* pProvincia);
    /// Shows the tab's group in the shared viewer with that activity.
    void SelectEnlace(uint32_t uIDEnlace, bool bActivo);

    const std::vector<sEdificio>& GetGrupo(uint32_t uGrupo) const { return m_Grupos[uGrupo].edificios; }
    uint32_t GetEnlaceActual() const { return m_uIDEnlaceActual; }
    uint32_t GetJugadorActual() const { return m_uIDJugadorActual; }
    CUIC_Bitmap* GetIconoGobierno() const { return m_pIconoGobierno; }
    const std::vector<TInfoEnlace>& GetEnlaces() const { return m_listaEnlaces; }

private:
    struct SGrupo
    {
        std::vector<sEdificio> edificios;
        CUIC_VisorMatrizCtrls* pVisor = nullptr;
    };

    void VaciarGrupos();
    void VaciarGrupo(SGrupo& grupo);
    /// The group's icons in its viewer, each showing whether it stands.
    bool MostrarGrupo(SGrupo& grupo, bool bActivo);
    void ActividadGrupo(SGrupo& grupo, bool bActivo);
    /// The player's building icons of those definitions in the province.
    bool AddIconos(SGrupo& grupo, uint32_t uIDJugador, const CProvincia& provincia,
                   const CKeyedPoolList& defs);
    bool RellenarEra(uint32_t uEra, uint32_t uIDJugador, const CProvincia& provincia);
    bool RellenarDepartamentos(const CProvincia& provincia);
    CIconEdificioObj* CrearIcono(const StrHandle& hClave, const StrHandle& hTip);
    void CrearIconoGobierno(const CProvincia& provincia);
    void EstadoPestanyas();
    SGrupo* GrupoDeEnlace(uint32_t uIDEnlace);
    CUIC_Bitmap* BitmapDeEnlace(uint32_t uIDEnlace) const;
    CUIC_GestorCheckBox* Pestanyas() const;
    /// The ruler's technology level, 0 to 2.
    uint32_t NivelDe(uint32_t uIDJugador) const;

    int32_t m_posIconGobierno[2] = {0, 0};
    uint32_t m_uIDEnlaceActual;
    uint32_t m_uIDJugadorActual = 0;
    uint32_t m_uIDProvinciaActual = 0;
    std::vector<TInfoEnlace> m_listaEnlaces;
    SGrupo m_Grupos[NUM_GRUPOS];
    CUIC_Bitmap* m_pIconoGobierno = nullptr;

    TServiceLink<CEvaluadorReglas> m_Reglas;
    TServiceLink<svcDefConstrucciones> m_DefConstrucciones;
    TServiceLink<svcGestorJugadores> m_Jugadores;
    TServiceLink<svcMapaGestion> m_Mapa;
    TServiceLink<svcDefArbolTecnologias> m_DefArbol;
    TServiceLink<svcIdxDefsConverter> m_Converter;
};
