// svcPosicionesMapa: computing a province's grid from its model, and the cache file of the grids.
#include "campaign/world/map/PosicionesMapa.h"

#include "core/files/ByteCursor.h"
#include "core/files/FileSystem.h"
#include "core/files/MemoryBlock.h"
#include "core/files/Stream.h"
#include "core/math/Polygon2D.h"
#include "core/runtime/RefCounted.h"
#include "platform/Log.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Cargar and Guardar share one layout: these four bytes, the version, the two cell sizes and the
// grid count, then for each grid its name, index, origin, size, columns, rows and one byte per
// cell. A change to one method's field order must be made in the other too.
constexpr char kMagia[4] = {'P', 'N', 'E', 'G'};
/// The fewest bytes a cached grid takes: an empty name, the index, origin, size, columns and rows.
constexpr size_t kMinBytesRejilla = 3 + 4 + 16 + 8;

void Log(const std::string& text)
{
    platform::LogLine("map positions: " + text);
}

/// Cells along one axis for an extent; 0 when the extent or the cell size gives no sensible count.
uint32_t NumCeldas(float fTamano, float fCelda)
{
    // Rounding up keeps a partial cell at the far edge: an extent of 10 with cells of 3 gives 4.
    // The negated comparison also rejects NaN, and the limit is tested before the cast because
    // converting an out-of-range float to an integer is undefined.
    const float f = std::ceil(fTamano / fCelda);
    if (!(f >= 0.0f) || f > static_cast<float>(svcPosicionesMapa::kMaxLado))
        return 0;
    return static_cast<uint32_t>(f);
}

/// The range of indexes i whose coordinate base + i * paso (+ desplazamiento) may lie in [fMin, fMax]; the
/// caller tests each coordinate exactly.
void Rango(float fBase, float fPaso, float fMin, float fMax, uint32_t uCuenta, int64_t& iDesde, int64_t& iHasta)
{
    const auto dBase = static_cast<double>(fBase);
    const auto dPaso = static_cast<double>(fPaso);
    // The margins absorb rounding, so the range may be too wide but not too narrow. With base 0,
    // step 2 and limits 5 to 9 it runs from 0 to 6, though only indexes 3 and 4 fit.
    const double dDesde = std::floor((static_cast<double>(fMin) - dBase) / dPaso) - 2.0;
    const double dHasta = std::ceil((static_cast<double>(fMax) - dBase) / dPaso) + 1.0;
    // Clamping before the cast keeps the conversion defined. A range wholly past the grid starts
    // at uCuenta and one wholly before it ends at -1, so in both cases the caller's loop runs zero
    // times.
    iDesde = static_cast<int64_t>(std::clamp(dDesde, 0.0, static_cast<double>(uCuenta)));
    iHasta = static_cast<int64_t>(std::clamp(dHasta, -1.0, static_cast<double>(uCuenta) - 1.0));
}
} // namespace

// Marks, for each of the four corner kinds, which corners lie in a triangle, and then joins the
// four marks of each cell. The name, origin and size are filled in even when no cells can be made,
// so CubreLaMalla can still compare the result.
svcPosicionesMapa::SRejilla svcPosicionesMapa::Calcular(const SMallaProvincia& malla) const
{
    SRejilla rejilla;
    rejilla.sNombre = malla.sNombre;
    rejilla.vOrigen = malla.vOrigen;
    rejilla.vTamano = malla.vTamano;
    rejilla.uColumnas = NumCeldas(malla.vTamano.x, m_fAnchoCelda);
    rejilla.uFilas = NumCeldas(malla.vTamano.y, m_fFondoCelda);
    if (rejilla.uColumnas == 0 || rejilla.uFilas == 0)
    {
        // A model without extent gets its empty grid silently; the message is for one that has a
        // positive size on both axes but no usable cell count.
        if (malla.vTamano.x > 0.0f && malla.vTamano.y > 0.0f)
            Log("the model \"" + malla.sNombre + "\" is too large for a grid");
        // Both counts drop to zero together, even if only one axis failed. CubreLaMalla applies
        // the same rule.
        rejilla.uColumnas = rejilla.uFilas = 0;
        return rejilla;
    }
    const uint32_t uColumnas = rejilla.uColumnas;
    const uint32_t uFilas = rejilla.uFilas;
    const size_t uCeldas = static_cast<size_t>(uColumnas) * uFilas;

    // A cell is usable when its four corners (x, z), (x + w, z), (x + w, z + d), (x, z + d) all lie in some
    // triangle. The corners are computed as each cell computes them and tested once each, triangle by
    // triangle over the corners inside its box only.
    std::vector<float> vX[2];
    // The y of the model's 2D vectors is the depth, called z here.
    std::vector<float> vZ[2];
    for (uint32_t c = 0; c < uColumnas; ++c)
    {
        // Multiplying from the origin, rather than adding the width repeatedly, keeps rounding
        // errors from piling up over the columns. The far corner x + w is stored apart because it
        // can differ in its last bits from the next column's x.
        const float x = malla.vOrigen.x + static_cast<float>(c) * m_fAnchoCelda;
        vX[0].push_back(x);
        vX[1].push_back(x + m_fAnchoCelda);
    }
    for (uint32_t r = 0; r < uFilas; ++r)
    {
        const float z = malla.vOrigen.y + static_cast<float>(r) * m_fFondoCelda;
        vZ[0].push_back(z);
        vZ[1].push_back(z + m_fFondoCelda);
    }
    // Corner kinds: bit 0 picks x or x + w, bit 1 picks z or z + d.
    std::array<std::vector<uint8_t>, 4> dentro;
    // Each array holds one mark per cell in row order: column + row * uColumnas.
    for (auto& v : dentro)
        v.assign(uCeldas, 0);

    const size_t uVertices = malla.vVertices.size();
    // Indexes left over after the last full triple are ignored: seven indexes give two triangles.
    for (size_t t = 0; t + 2 < malla.vIndices.size(); t += 3)
    {
        const uint16_t i0 = malla.vIndices[t];
        const uint16_t i1 = malla.vIndices[t + 1];
        const uint16_t i2 = malla.vIndices[t + 2];
        // A triangle that names a vertex outside the model is dropped whole, before the vertices
        // are read.
        if (i0 >= uVertices || i1 >= uVertices || i2 >= uVertices)
            continue;
        const TVector2 tri[3] = {malla.vVertices[i0], malla.vVertices[i1], malla.vVertices[i2]};
        const float fMinX = std::min({tri[0].x, tri[1].x, tri[2].x});
        const float fMaxX = std::max({tri[0].x, tri[1].x, tri[2].x});
        const float fMinZ = std::min({tri[0].y, tri[1].y, tri[2].y});
        const float fMaxZ = std::max({tri[0].y, tri[1].y, tri[2].y});
        // Written as negations so that a NaN bound also skips the triangle; a plain "greater than"
        // test would let it through.
        if (!(fMinX <= fMaxX) || !(fMinZ <= fMaxZ))
            continue;
        // Kind 0 is (x, z), 1 is (x + w, z), 2 is (x, z + d) and 3 is (x + w, z + d).
        for (uint32_t uTipo = 0; uTipo < 4; ++uTipo)
        {
            const std::vector<float>& xs = vX[uTipo & 1];
            const std::vector<float>& zs = vZ[uTipo >> 1];
            const float fDesX = (uTipo & 1) != 0 ? m_fAnchoCelda : 0.0f;
            const float fDesZ = (uTipo >> 1) != 0 ? m_fFondoCelda : 0.0f;
            int64_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
            // The corner's offset goes into the base, so the indexes returned are those of the
            // cell that owns the corner, not of its neighbour.
            Rango(malla.vOrigen.x + fDesX, m_fAnchoCelda, fMinX, fMaxX, uColumnas, c0, c1);
            Rango(malla.vOrigen.y + fDesZ, m_fFondoCelda, fMinZ, fMaxZ, uFilas, r0, r1);
            std::vector<uint8_t>& marcas = dentro[uTipo];
            // The counters are signed because r1 and c1 can be -1 for an empty range.
            for (int64_t r = r0; r <= r1; ++r)
            {
                const float z = zs[static_cast<size_t>(r)];
                if (z < fMinZ || z > fMaxZ)
                    continue;
                for (int64_t c = c0; c <= c1; ++c)
                {
                    const float x = xs[static_cast<size_t>(c)];
                    const size_t uCelda = static_cast<size_t>(c) + static_cast<size_t>(r) * uColumnas;
                    // A corner already found in an earlier triangle is not tested again; triangles
                    // that share an edge would otherwise repeat the work.
                    if (x < fMinX || x > fMaxX || marcas[uCelda] != 0)
                        continue;
                    if (PointInPolygon(std::span<const TVector2>(tri, 3), TVector2{x, z}))
                        marcas[uCelda] = 1;
                }
            }
        }
    }
    rejilla.vCeldas.assign(uCeldas, false);
    // The four corners may lie in different triangles, so a cell that straddles a shared edge
    // still counts as usable.
    for (size_t i = 0; i < uCeldas; ++i)
        rejilla.vCeldas[i] = dentro[0][i] != 0 && dentro[1][i] != 0 && dentro[2][i] != 0 && dentro[3][i] != 0;
    return rejilla;
}

// Tells whether a stored grid still fits the model under the current cell sizes. The floats are
// compared exactly, so the smallest change of origin or size makes it false; names and triangles
// play no part.
bool svcPosicionesMapa::CubreLaMalla(const SRejilla& rejilla, const SMallaProvincia& malla) const
{
    uint32_t uColumnas = NumCeldas(malla.vTamano.x, m_fAnchoCelda);
    uint32_t uFilas = NumCeldas(malla.vTamano.y, m_fFondoCelda);
    // The same collapse as in Calcular: counts of 0 and 12 become 0 and 0, so a stored empty grid
    // matches its model.
    if (uColumnas == 0 || uFilas == 0)
        uColumnas = uFilas = 0;
    return rejilla.vOrigen.x == malla.vOrigen.x && rejilla.vOrigen.y == malla.vOrigen.y &&
           rejilla.vTamano.x == malla.vTamano.x && rejilla.vTamano.y == malla.vTamano.y &&
           rejilla.uColumnas == uColumnas && rejilla.uFilas == uFilas;
}

// Parses the whole file into local variables and touches the members only once it has proved
// sound. A file that cannot be opened returns false without a message.
bool svcPosicionesMapa::Cargar(const std::string& sFichero)
{
    CStream* pStream = FileOpen(sFichero, FILE_MODE_READ);
    if (pStream == nullptr)
        return false;
    CRefPtr<CMemoryBlock> bloque = CRefPtr<CMemoryBlock>::Adopt(pStream->GetBlock());
    pStream->Release();
    if (!bloque)
    {
        Log("the placement cache \"" + sFichero + "\" could not be read; the grids are computed again");
        return false;
    }
    CByteCursor cursor(bloque->GetData(), bloque->GetSize());
    std::vector<SRejilla> rejillas;
    float fAncho = 0.0f;
    float fFondo = 0.0f;
    const char* pszFallo = nullptr;
    // Records the reason and returns false, so a check can fail in one statement; the text
    // completes the "has ..." message below.
    auto falla = [&pszFallo](const char* psz) {
        pszFallo = psz;
        return false;
    };
    auto leer = [&]() -> bool
    {
        char magia[4] = {};
        uint32_t uVersion = 0;
        if (!cursor.Bytes(magia, 4) || !std::equal(magia, magia + 4, kMagia))
            return falla("a wrong magic");
        if (!cursor.U32(uVersion) || uVersion != kVersion)
            return falla("a version other than 100");
        // NumCeldas and Rango divide by these sizes, so zero, negative and non-finite values are
        // refused here.
        if (!cursor.Float(fAncho) || !cursor.Float(fFondo) || !std::isfinite(fAncho) || !std::isfinite(fFondo) ||
            fAncho <= 0.0f || fFondo <= 0.0f)
            return falla("bad cell sizes");
        uint32_t uCuenta = 0;
        // The count is checked against the smallest possible grid before the loop: with 100 bytes
        // left, at most 3 grids of 31 bytes are accepted.
        if (!cursor.U32(uCuenta) || uCuenta > cursor.Left() / kMinBytesRejilla)
            return falla("more grids than bytes");
        for (uint32_t i = 0; i < uCuenta; ++i)
        {
            SRejilla rejilla;
            uint32_t uIndice = 0;
            if (!cursor.String(rejilla.sNombre))
                return falla("a bad name");
            // The stored index is read only to step past it; Indexar receives the grid's position
            // in m_Rejillas instead.
            if (!cursor.U32(uIndice) || !cursor.Float(rejilla.vOrigen.x) || !cursor.Float(rejilla.vOrigen.y) ||
                !cursor.Float(rejilla.vTamano.x) || !cursor.Float(rejilla.vTamano.y) ||
                !cursor.U32(rejilla.uColumnas) || !cursor.U32(rejilla.uFilas))
                return falla("a short grid");
            if (rejilla.uColumnas > kMaxLado || rejilla.uFilas > kMaxLado)
                return falla("a grid of too many columns or rows");
            const uint64_t uCeldas = static_cast<uint64_t>(rejilla.uColumnas) * rejilla.uFilas;
            // Checked before the resize, so a damaged size cannot ask for more cells than the file
            // has bytes, and the direct reads below stay inside the block.
            if (uCeldas > cursor.Left())
                return falla("more cells than bytes");
            const uint8_t* pCeldas = cursor.Current();
            rejilla.vCeldas.resize(static_cast<size_t>(uCeldas));
            for (size_t c = 0; c < uCeldas; ++c)
            {
                if (pCeldas[c] > 1)
                    return falla("a cell other than 0 or 1");
                rejilla.vCeldas[c] = pCeldas[c] == 1;
            }
            cursor.Skip(static_cast<size_t>(uCeldas));
            rejillas.push_back(std::move(rejilla));
        }
        return true;
    };
    if (!leer())
    {
        Log("the placement cache \"" + sFichero + "\" has " + pszFallo + "; the grids are computed again");
        return false;
    }
    // Nothing below returns false. The sizes from the file replace the current ones, because the
    // loaded grids were cut with them.
    m_fAnchoCelda = fAncho;
    m_fFondoCelda = fFondo;
    for (SRejilla& rejilla : rejillas)
    {
        // Taken before the push, so it is the new grid's own position: with three grids present,
        // the next gets 3. Grids already held are kept.
        const auto iFila = static_cast<int32_t>(m_Rejillas.size());
        m_Rejillas.push_back(std::move(rejilla));
        Indexar(m_Rejillas.back(), iFila);
    }
    return true;
}

// Builds the file in memory and writes it in one call, so an incomplete write shows up as a byte
// count that differs from the buffer's size.
bool svcPosicionesMapa::Guardar(const std::string& sFichero) const
{
    CByteWriter w;
    w.Bytes(kMagia, 4);
    w.U32(kVersion);
    w.Float(m_fAnchoCelda);
    w.Float(m_fFondoCelda);
    w.U32(static_cast<uint32_t>(m_Rejillas.size()));
    for (const SRejilla& rejilla : m_Rejillas)
    {
        w.String(rejilla.sNombre);
        w.U32(static_cast<uint32_t>(rejilla.iIndice));
        w.Floats(&rejilla.vOrigen.x, 1);
        w.Floats(&rejilla.vOrigen.y, 1);
        w.Floats(&rejilla.vTamano.x, 1);
        w.Floats(&rejilla.vTamano.y, 1);
        w.U32(rejilla.uColumnas);
        w.U32(rejilla.uFilas);
        for (const bool b : rejilla.vCeldas)
            w.U8(b ? 1 : 0);
    }
    CStream* pStream = FileOpen(sFichero, FILE_MODE_WRITE);
    if (pStream == nullptr)
        return false;
    const auto iBytes = static_cast<int32_t>(w.m_v.size());
    const bool bOk = pStream->Write(w.m_v.data(), iBytes) == iBytes;
    pStream->Release();
    return bOk;
}

#include "platform/Safeguards.h"
