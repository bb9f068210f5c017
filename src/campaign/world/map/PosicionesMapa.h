// svcPosicionesMapa: where the figures of armies, fleets, trade fleets, buildings and capitals stand inside
// their provinces. A grid of cells over each province's shape marks the cells inside it; asked for a spot,
// the service picks a free usable cell near a preferred point, demanding clear space at first and relaxing
// the demand until the last attempt always places the figure. The grids are computed once from the province
// models and kept in a cache file for later runs.
#pragma once

#include "campaign/world/provinces/MallaProvincia.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class svcPosicionesMapa
{
public:
    /// One province model's grid; its index in the service is its row.
    struct SRejilla
    {
        std::string sNombre;
        int32_t iIndice = 0;
        uint32_t uValor = 0; ///< the province that registered it
        TVector2 vOrigen = {0.0f, 0.0f};
        TVector2 vTamano = {0.0f, 0.0f};
        TVector2 vTamanoInv = {0.0f, 0.0f};
        uint32_t uColumnas = 0;
        uint32_t uFilas = 0;
        std::vector<bool> vCeldas;        ///< bit c + r * columns: the cell lies inside the province
        std::vector<uint32_t> vUtilizables; ///< the set bits, ascending

        bool EsUtilizable(int64_t iColumna, int64_t iFila) const;
        /// The corner handed out for a cell.
        TVector2 Esquina(uint32_t uCelda) const;
    };

    /// A placed figure; the figure pointer only identifies it.
    struct SColocacion
    {
        const void* pFigura = nullptr;
        float fRadio = 0.0f;
        float fX = 0.0f;
        float fZ = 0.0f;
        uint32_t uIDProvincia = 0;
    };

    static constexpr uint32_t kVersion = 100;
    static constexpr uint32_t kMaxLado = 65535; ///< most columns or rows a grid may have

    svcPosicionesMapa() = default;
    ~svcPosicionesMapa();
    svcPosicionesMapa(const svcPosicionesMapa&) = delete;
    svcPosicionesMapa& operator=(const svcPosicionesMapa&) = delete;

    /// A second call answers the current state. A cache that fails any check is ignored with one log line;
    /// the grids are then computed again and written at Terminar. Seeds the service's own generator with 1.
    bool Init(const std::string& sFichero, float fAnchoCelda, float fFondoCelda);
    /// Reads a cache file through the search paths; its cell sizes replace the current ones. False, with
    /// nothing kept and the sizes unchanged, when the file is missing or fails a check.
    bool Cargar(const std::string& sFichero);
    /// Writes the cache; false when the file cannot be written.
    bool Guardar(const std::string& sFichero) const;
    /// Writes the cache when none was read at start or grids missing from it or stale in it were computed,
    /// then forgets every grid.
    void Terminar();

    /// The row of the model's grid, computed on first sight; a known model only takes the new province,
    /// unless its grid lies over another box than the model's, which is computed again in that row.
    int32_t Registrar(const SMallaProvincia& malla, uint32_t uIDProvincia);
    /// A spot of the row's province for the figure, near the preferred point when one is given; (0, 0) when
    /// the province has no usable cell or the row names none.
    TVector2 ElegirPosicion(int32_t iFila, const TVector2* pPreferido, const void* pFigura);

    bool EstaColocado(const void* pFigura) const;
    /// Adds an entry unless the figure has one.
    void ColocarFigura(const void* pFigura, uint32_t uIDProvincia, const TVector2& vPos, float fRadio);
    /// Updates the figure's entry when it has one.
    void MoverFigura(const void* pFigura, uint32_t uIDProvincia, const TVector2& vPos, float fRadio);
    void QuitarFigura(const void* pFigura);
    /// Replaces the list with copies of the entries of the row's province.
    void GetFigurasDeProvincia(int32_t iFila, std::vector<SColocacion>& out) const;

    bool IsInit() const { return m_bInit; }
    float GetAnchoCelda() const { return m_fAnchoCelda; }
    float GetFondoCelda() const { return m_fFondoCelda; }
    size_t GetNumRejillas() const { return m_Rejillas.size(); }
    /// Null for a row that names no grid.
    const SRejilla* GetRejilla(int32_t iFila) const;
    const std::vector<SColocacion>& GetColocaciones() const { return m_Colocaciones; }

private:
    SRejilla Calcular(const SMallaProvincia& malla) const;
    /// The grid has the origin, size, columns and rows that the model's would have with the current cells.
    bool CubreLaMalla(const SRejilla& rejilla, const SMallaProvincia& malla) const;
    void Indexar(SRejilla& rejilla, int32_t iIndice);
    /// The C runtime's sequence, kept apart so that placing figures draws nothing from the game's generator.
    int Rand();
    const SColocacion* Buscar(const void* pFigura) const;

    float m_fAnchoCelda = 0.0f;
    float m_fFondoCelda = 0.0f;
    std::vector<SRejilla> m_Rejillas;
    std::unordered_map<std::string, int32_t> m_PorNombre;
    std::string m_sFichero;
    bool m_bFicheroExistia = false;
    bool m_bCalculadas = false; ///< a grid was computed since the start, so the cache lacks it or is stale
    std::vector<SColocacion> m_Colocaciones;
    bool m_bInit = false;
    uint32_t m_uSemilla = 1;
};
