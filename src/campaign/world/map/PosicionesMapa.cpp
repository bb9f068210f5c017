// svcPosicionesMapa: the placed figures and the choice of a spot inside a province.
#include "campaign/world/map/PosicionesMapa.h"

#include "platform/CrtRand.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Draws a usable cell before the search gives up and takes the anchor.
constexpr uint32_t kRechazosAncla = 1000;

// The largest whole number whose square is not above u: 10 gives 3, since 9 fits and 16 does not.
// The root in floating point may be off by rounding for large values, so the two loops step it
// down or up to the exact answer.
uint64_t RaizEntera(uint64_t u)
{
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<double>(u)));
    while (r * r > u)
        --r;
    while ((r + 1) * (r + 1) <= u)
        ++r;
    return r;
}
} // namespace

bool svcPosicionesMapa::SRejilla::EsUtilizable(int64_t iColumna, int64_t iFila) const
{
    // A cell outside the grid counts as not usable, so a footprint that reaches over the edge is
    // refused. The coordinates are signed because a neighbour of column 0 or row 0 may be
    // negative.
    if (iColumna < 0 || iFila < 0 || iColumna >= uColumnas || iFila >= uFilas)
        return false;
    return vCeldas[static_cast<size_t>(iColumna + iFila * uColumnas)];
}

TVector2 svcPosicionesMapa::SRejilla::Esquina(uint32_t uCelda) const
{
    // Cells are numbered row by row: with 4 columns, cell 6 is column 2 of row 1, and its corner
    // lies two quarters of the width from the origin.
    const uint32_t uColumna = uCelda % uColumnas;
    const uint32_t uFila = uCelda / uColumnas;
    return {vOrigen.x + static_cast<float>(uColumna) * vTamano.x / static_cast<float>(uColumnas),
            vOrigen.y + static_cast<float>(uFila) * vTamano.y / static_cast<float>(uFilas)};
}

svcPosicionesMapa::~svcPosicionesMapa()
{
    // Terminar may still write the cache, so it runs while the grids exist. It leaves the placed
    // figures alone, and they are dropped here.
    Terminar();
    m_Colocaciones.clear();
}

bool svcPosicionesMapa::Init(const std::string& sFichero, float fAnchoCelda, float fFondoCelda)
{
    if (m_bInit)
        return true;
    // The sizes are set before the cache is read, because a valid cache replaces them with its own
    // and a failed read must leave these in force.
    m_fAnchoCelda = fAnchoCelda;
    m_fFondoCelda = fFondoCelda;
    m_sFichero = sFichero;
    m_uSemilla = 1;
    m_bCalculadas = false;
    m_bInit = true;
    m_bFicheroExistia = Cargar(sFichero);
    return true;
}

void svcPosicionesMapa::Terminar()
{
    // Makes a second call harmless: after an explicit Terminar, the destructor does not write the
    // cache again from an empty set of grids.
    if (!m_bInit)
        return;
    // A cache read at start that lacked some province, or held a stale grid of one, is written again, so
    // that the grid is not computed again on every run.
    if ((!m_bFicheroExistia || m_bCalculadas) && !Guardar(m_sFichero))
        platform::LogLine("map positions: the placement cache \"" + m_sFichero + "\" could not be written");
    m_Rejillas.clear();
    m_PorNombre.clear();
    m_bInit = false;
}

const svcPosicionesMapa::SRejilla* svcPosicionesMapa::GetRejilla(int32_t iFila) const
{
    if (iFila < 0 || static_cast<size_t>(iFila) >= m_Rejillas.size())
        return nullptr;
    return &m_Rejillas[static_cast<size_t>(iFila)];
}

void svcPosicionesMapa::Indexar(SRejilla& rejilla, int32_t iIndice)
{
    rejilla.iIndice = iIndice;
    // A box without extent on an axis gets the inverse 0 instead of a division by zero.
    rejilla.vTamanoInv = {rejilla.vTamano.x != 0.0f ? 1.0f / rejilla.vTamano.x : 0.0f,
                          rejilla.vTamano.y != 0.0f ? 1.0f / rejilla.vTamano.y : 0.0f};
    rejilla.vUtilizables.clear();
    for (size_t i = 0; i < rejilla.vCeldas.size(); ++i)
        if (rejilla.vCeldas[i])
            rejilla.vUtilizables.push_back(static_cast<uint32_t>(i));
    // Leaves an existing entry as it is. That suits a grid computed again, which keeps both its
    // name and its row.
    m_PorNombre.emplace(rejilla.sNombre, iIndice);
}

int32_t svcPosicionesMapa::Registrar(const SMallaProvincia& malla, uint32_t uIDProvincia)
{
    if (const auto it = m_PorNombre.find(malla.sNombre); it != m_PorNombre.end())
    {
        SRejilla& rejilla = m_Rejillas[static_cast<size_t>(it->second)];
        // A cached grid laid over another box was made from another shape of that name: the model changed
        // since, or the cache was found in another data folder whose map names its provinces alike.
        if (!CubreLaMalla(rejilla, malla))
        {
            // Replaced in its own place, so that rows already handed out go on naming the same
            // model.
            rejilla = Calcular(malla);
            Indexar(rejilla, it->second);
            m_bCalculadas = true;
        }
        // The last province to register a model owns its grid. GetFigurasDeProvincia compares with
        // this value, so only that province's figures are found through the row.
        rejilla.uValor = uIDProvincia;
        return it->second;
    }
    SRejilla rejilla = Calcular(malla);
    rejilla.uValor = uIDProvincia;
    m_bCalculadas = true;
    const auto iFila = static_cast<int32_t>(m_Rejillas.size());
    // Adding a grid may move the others in memory, so a pointer from GetRejilla holds only until
    // the next new model. Rows stay valid.
    m_Rejillas.push_back(std::move(rejilla));
    Indexar(m_Rejillas.back(), iFila);
    return iFila;
}

int svcPosicionesMapa::Rand()
{
    m_uSemilla = platform::CrtLcgStep(m_uSemilla);
    return platform::CrtLcgValue(m_uSemilla);
}

const svcPosicionesMapa::SColocacion* svcPosicionesMapa::Buscar(const void* pFigura) const
{
    for (const SColocacion& c : m_Colocaciones)
        if (c.pFigura == pFigura)
            return &c;
    return nullptr;
}

// Makes at most one attempt more than the grid has cells. With each failure the search circle
// around the anchor widens while the clearance asked for shrinks, and the last attempt takes
// whatever usable cell it draws.
TVector2 svcPosicionesMapa::ElegirPosicion(int32_t iFila, const TVector2* pPreferido, const void* pFigura)
{
    const SRejilla* pRejilla = GetRejilla(iFila);
    if (pRejilla == nullptr || pRejilla->vUtilizables.empty())
        return {0.0f, 0.0f};
    const SRejilla& rejilla = *pRejilla;
    const uint64_t uW = rejilla.vUtilizables.size();
    const uint64_t uN = static_cast<uint64_t>(rejilla.uColumnas) * rejilla.uFilas;
    const auto uColumnas = static_cast<int64_t>(rejilla.uColumnas);
    // Scales a draw of 0 to 32767 to an index below the number of usable cells: with 10 of them,
    // 16384 gives index 5.
    auto sorteo = [&]() { return rejilla.vUtilizables[static_cast<size_t>(uW * static_cast<uint64_t>(Rand()) / 32768)]; };

    // The anchor: the usable cell whose corner lies nearest the preferred point, columns scanned first.
    uint32_t uAncla = 0;
    if (pPreferido != nullptr)
    {
        float fMejor = 0.0f;
        bool bHallada = false;
        for (uint32_t c = 0; c < rejilla.uColumnas; ++c)
            for (uint32_t r = 0; r < rejilla.uFilas; ++r)
            {
                const uint32_t uCelda = c + r * rejilla.uColumnas;
                if (!rejilla.vCeldas[uCelda])
                    continue;
                const TVector2 v = rejilla.Esquina(uCelda);
                const float fDx = v.x - pPreferido->x;
                const float fDz = v.y - pPreferido->y;
                const float fD2 = fDx * fDx + fDz * fDz;
                // The strict comparison keeps the first cell found on a tie, so the lowest column
                // wins, then the lowest row.
                if (!bHallada || fD2 < fMejor)
                {
                    fMejor = fD2;
                    uAncla = uCelda;
                    bHallada = true;
                }
            }
    }
    const int64_t iAnclaC = uAncla % uColumnas;
    const int64_t iAnclaR = uAncla / uColumnas;

    // The radius is read from the figure's own entry. A figure not yet placed counts as a point:
    // its footprint is not checked, and only the others' radii keep it away.
    const SColocacion* pPropia = Buscar(pFigura);
    const float fH = pPropia != nullptr ? pPropia->fRadio : 0.0f;
    std::vector<SColocacion> otras;
    GetFigurasDeProvincia(iFila, otras);

    const uint64_t uDiagonal = RaizEntera(static_cast<uint64_t>(uColumnas * uColumnas) +
                                          static_cast<uint64_t>(rejilla.uFilas) * rejilla.uFilas);
    const uint64_t uLado = std::min<uint64_t>(uN, 65535);
    // This limit comes before the 1000 rejections only in grids of up to 31 cells, as 31 squared
    // is 961. The last cell drawn is then kept instead of the anchor.
    const uint64_t uMaxRechazos = uLado * uLado;

    // Has no end condition because the attempt with k at 0 always returns, before k could wrap
    // round.
    for (uint64_t k = uN;; --k)
    {
        const uint64_t a = uN - k;
        uint32_t uCelda = 0;
        if (pPreferido == nullptr)
            uCelda = sorteo();
        else
        {
            // Grows from 0 to nearly the whole diagonal. A grid of 30 by 40 cells has a diagonal
            // of 50 and 1200 cells: the first attempt accepts only the anchor, and attempt 600
            // reaches 25 cells.
            const auto iRadio = static_cast<int64_t>(uDiagonal * a / uN);
            uint64_t uRechazos = 0;
            for (;;)
            {
                uCelda = sorteo();
                if (k == 0)
                    break;
                const int64_t iDc = static_cast<int64_t>(uCelda % rejilla.uColumnas) - iAnclaC;
                const int64_t iDr = static_cast<int64_t>(uCelda / rejilla.uColumnas) - iAnclaR;
                if (iDc * iDc + iDr * iDr <= iRadio * iRadio)
                    break;
                if (++uRechazos == kRechazosAncla)
                {
                    uCelda = uAncla;
                    break;
                }
                if (uRechazos >= uMaxRechazos)
                    break;
            }
        }
        const TVector2 v = rejilla.Esquina(uCelda);
        if (k == 0)
            return v;
        const float fExigencia = static_cast<float>(k) / static_cast<float>(uN);
        if (pPropia != nullptr)
        {
            // The figure's own footprint must lie on usable cells.
            const float fI = fH * static_cast<float>(k) / static_cast<float>(uN);
            const auto iMedioC = static_cast<int64_t>(fI / m_fAnchoCelda);
            const auto iMedioR = static_cast<int64_t>(fI / m_fFondoCelda);
            const int64_t iC = uCelda % rejilla.uColumnas;
            const int64_t iR = uCelda / rejilla.uColumnas;
            bool bLibre = true;
            for (int64_t dc = -iMedioC; dc <= iMedioC && bLibre; ++dc)
                for (int64_t dr = -iMedioR; dr <= iMedioR && bLibre; ++dr)
                    if (static_cast<float>(dc * dc + dr * dr) <= fI * fI && !rejilla.EsUtilizable(iC + dc, iR + dr))
                        bLibre = false;
            // Goes on to the next k, so a refused footprint also lowers the demand.
            if (!bLibre)
                continue;
        }
        bool bLejos = true;
        for (const SColocacion& otra : otras)
        {
            // The figure's own old entry must not block it, or it could not stay near where it
            // stands.
            if (otra.pFigura == pFigura)
                continue;
            const float fDx = otra.fX - v.x;
            const float fDz = otra.fZ - v.y;
            // At full demand, radii 3 and 4 need a squared distance of (9 + 16) * 2 = 50, about
            // 7.1 apart; halfway through it is 25, so 5 apart. Equal radii start at exactly
            // touching circles.
            if (fExigencia * (fH * fH + otra.fRadio * otra.fRadio) * 2.0f > fDx * fDx + fDz * fDz)
            {
                bLejos = false;
                break;
            }
        }
        if (bLejos)
            return v;
    }
}

bool svcPosicionesMapa::EstaColocado(const void* pFigura) const
{
    return Buscar(pFigura) != nullptr;
}

void svcPosicionesMapa::ColocarFigura(const void* pFigura, uint32_t uIDProvincia, const TVector2& vPos, float fRadio)
{
    // A figure has at most one entry. Placing it again keeps the old spot, so a change of place
    // has to go through MoverFigura, which in turn ignores a figure without an entry.
    if (!EstaColocado(pFigura))
        m_Colocaciones.push_back({pFigura, fRadio, vPos.x, vPos.y, uIDProvincia});
}

void svcPosicionesMapa::MoverFigura(const void* pFigura, uint32_t uIDProvincia, const TVector2& vPos, float fRadio)
{
    for (SColocacion& c : m_Colocaciones)
        if (c.pFigura == pFigura)
        {
            c = {pFigura, fRadio, vPos.x, vPos.y, uIDProvincia};
            return;
        }
}

void svcPosicionesMapa::QuitarFigura(const void* pFigura)
{
    // Entries are matched by address alone, so a figure must be removed before it is destroyed. A
    // new figure at the same address would otherwise inherit its entry.
    std::erase_if(m_Colocaciones, [pFigura](const SColocacion& c) { return c.pFigura == pFigura; });
}

void svcPosicionesMapa::GetFigurasDeProvincia(int32_t iFila, std::vector<SColocacion>& out) const
{
    // Emptied before the row is checked, so an unknown row gives an empty list and not the
    // caller's old contents.
    out.clear();
    const SRejilla* pRejilla = GetRejilla(iFila);
    if (pRejilla == nullptr)
        return;
    for (const SColocacion& c : m_Colocaciones)
        if (c.uIDProvincia == pRejilla->uValor)
            out.push_back(c);
}

#include "platform/Safeguards.h"
