// A battalion's drill layout and its small operations.
#include "battle/troops/formations/Formacion.h"

// Keeps a battalion's grid in one row-major slot array: builds it, marks its edges, finds the
// middle of its front rank and copies it. Resize has to come before SetBorderFlags, since it
// discards the slots together with their flags and links. Edge flags depend on m_FirstFilaFront at
// the time they are computed, so they must be recomputed after it changes.
void CFormacion::Resize(uint32_t rows, uint32_t columns)
{
    m_Ubics.clear();
    // The old row and column counts survive this return, so test m_Ubics, not m_Filas, for an
    // empty layout.
    if (rows == 0 || columns == 0)
        return;
    m_Ubics.resize(static_cast<size_t>(rows) * columns);
    m_Filas = rows;
    m_Columnas = columns;
    m_SeparacionX = 0.0f;
    m_SeparacionZ = 0.0f;
    m_Expandida = false;
    m_SobreCurva = false;
}

uint32_t CFormacion::SetBorderFlags(uint32_t rows, uint32_t columns, uint32_t soldiers)
{
    const auto count = static_cast<uint32_t>(m_Ubics.size());
    if (count == 0 || columns == 0)
        return 0;
    // Turned about, row 0 is the rear rank and column 0 the right flank: every pair of bits swaps.
    const bool front = m_FirstFilaFront;
    const uint32_t firstRow = front ? kBordeFrente : kBordeRetaguardia;
    const uint32_t lastRow = front ? kBordeRetaguardia : kBordeFrente;
    const uint32_t rowEnd = front ? kBordeDerecha : kBordeIzquierda;
    const uint32_t rowStart = front ? kBordeIzquierda : kBordeDerecha;
    const uint32_t lastRowStart = rows > 0 ? (rows - 1) * columns : 0;
    // Integer division drops to the start of the last soldier's row: 25 soldiers in 10 columns
    // give 24 / 10 * 10 = 20.
    const uint32_t lastSoldierRow = soldiers > 0 ? (soldiers - 1) / columns * columns : 0;
    // Only the edges are visited: interior slots, most of a large formation, take no test at all.
    for (sFormUbic& slot : m_Ubics)
    {
        slot.m_FlagDeBorde = 0;
        slot.m_VecinoDelante = slot.m_VecinoDetras = slot.m_VecinoIzquierda = slot.m_VecinoDerecha = nullptr;
    }
    for (uint32_t i = 0; i < columns && i < count; ++i)
        m_Ubics[i].m_FlagDeBorde |= firstRow;
    const uint32_t flanked = lastRowStart < count ? lastRowStart : count; // ranks before the last
    for (uint32_t start = 0; start < flanked; start += columns)
    {
        m_Ubics[start].m_FlagDeBorde |= rowStart;
        if (columns - 1 < flanked - start)
            m_Ubics[start + columns - 1].m_FlagDeBorde |= rowEnd;
    }
    if (lastRowStart < count)
        m_Ubics[lastRowStart].m_FlagDeBorde |= rowStart;
    // The last soldier closes a short last row: with 25 soldiers in 10 columns, slot 24 gets the
    // flank flag, not slot 29.
    if (soldiers > 0 && soldiers - 1 < count)
        m_Ubics[soldiers - 1].m_FlagDeBorde |= rowEnd;
    // Flags are OR-ed, so in a single-row formation a slot carries both front and rear.
    for (uint32_t i = lastSoldierRow; i < soldiers && i < count; ++i)
        m_Ubics[i].m_FlagDeBorde |= lastRow;
    // Slots that no edge pass touched become interior, so no flag is left at 0.
    for (sFormUbic& slot : m_Ubics)
        slot.m_FlagDeBorde = slot.m_FlagDeBorde != 0 ? slot.m_FlagDeBorde : kBordeInterior;
    return lastSoldierRow;
}

TVector2 CFormacion::GetFrontCentre() const
{
    const size_t count = m_Ubics.size();
    if (count == 0 || m_Columnas == 0)
        return {};
    // Clamping to the slot count keeps both columns - 1 and count - columns inside the array.
    const size_t columns = m_Columnas < count ? m_Columnas : count;
    const TVector2& a = m_FirstFilaFront ? m_Ubics[0].m_Pos : m_Ubics[count - 1].m_Pos;
    // Turned about, the front rank is the last one: with 30 slots in 10 columns, its ends are
    // slots 29 and 20.
    const TVector2& b = m_FirstFilaFront ? m_Ubics[columns - 1].m_Pos : m_Ubics[count - columns].m_Pos;
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

void CFormacion::Assign(const CFormacion& other)
{
    if (&other == this)
        return;
    m_Ubics = other.m_Ubics;
    m_Tipo = other.m_Tipo;
    m_Pos = other.m_Pos;
    m_Height = other.m_Height;
    m_AngDir = other.m_AngDir;
    m_Filas = other.m_Filas;
    m_Columnas = other.m_Columnas;
    m_SeparacionX = other.m_SeparacionX;
    m_SeparacionZ = other.m_SeparacionZ;
    m_Expandida = other.m_Expandida;
    m_FirstFilaFront = other.m_FirstFilaFront;
    m_NecesitaReformar = other.m_NecesitaReformar;
    m_SobreCurva = other.m_SobreCurva;
    m_firstTramo = other.m_firstTramo;
    m_lastTramo = other.m_lastTramo;
}

namespace game
{
void sChangeFormationData::Reset()
{
    m_NumUnidadesVivas = 0;
    m_NextNodeAfterOrientation = 0;
    m_FinishedPath = false;
    m_EsperarUnidades = true;
    // The row and column counts stay, so GetFrontCentre relies on its slot count check here.
    m_Formacion.m_Ubics.clear();
}
} // namespace game

#include "platform/Safeguards.h"
