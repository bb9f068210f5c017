// The campaign calendar: loading its definition file and the date arithmetic.
#include "campaign/turn/driver/GestorCalendario.h"

#include "app/plugins/Plugins.h"
#include "app/services/TreeAttachment.h"
#include "core/sb/SBNode.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"

#include <string>

namespace
{
// Converts between turn numbers and calendar dates, using a definition file that gives the months,
// the length of a turn and a reference date tied to a turn. Init clears the old calendar and Load
// fills the members step by step, refusing values the divisions could not take. From a turn, the
// days since the reference date give the year and the month, which the date text joins; from a
// date, whole turns are counted and compared with those of the reference date. The queries guard
// against an empty calendar themselves, so they can be called before a load.
void LogFalta(const StrHandle& hFile, const char* what)
{
    platform::LogLine(std::string("calendar ") + hFile.Text() + ": " + what);
}
} // namespace

bool svcGestorCalendario::Init(const StrHandle& hFile)
{
    // A second load replaces the first rather than appending to its months.
    m_Calendario = TCalendario();
    m_uDaysPerTurn = 0;
    m_FechaReferencia = TFecha_Ref();
    // Load writes straight into the members, so after a failure they may hold part of a calendar;
    // this flag is what tells a complete one.
    m_bInitd = Load(hFile);
    return m_bInitd;
}

// Reads months, turn length and start date in that order and stops at the first missing piece with
// a line in the log. The turn length needs the month count, so the months must come first.
bool svcGestorCalendario::Load(const StrHandle& hFile)
{
    CSBNode root;
    if (!root.LoadFile(hFile))
    {
        LogFalta(hFile, "cannot be read");
        return false;
    }
    const CSBNode meses = root.GetChild("MESES");
    if (meses.IsEmpty())
    {
        LogFalta(hFile, "\"MESES\" is missing");
        return false;
    }
    m_Calendario.uDias = static_cast<uint32_t>(root.GetChild("DIAS_POR_MES").GetInt(30));
    for (CSBNode mes = meses.GetFirstChild(); !mes.IsEmpty(); mes = mes.GetNextSibling())
    {
        TMes& nuevo = m_Calendario.Meses.emplace_back();
        nuevo.uDias = static_cast<uint32_t>(mes.GetChild("DIAS").GetInt(30));
        const CSBNode num = mes.GetChild("MES");
        const CSBNode texto = mes.GetChild("TEXT");
        // One incomplete month refuses the whole file, since a month without a number could not be
        // found and one without a text could not be shown.
        if (num.IsEmpty() || texto.IsEmpty())
        {
            LogFalta(hFile, num.IsEmpty() ? "a month lacks \"MES\"" : "a month lacks \"TEXT\"");
            return false;
        }
        nuevo.uNum = static_cast<uint32_t>(num.GetInt(0));
        nuevo.hNombre = texto.GetValueHandle();
    }
    const CSBNode turno = root.GetChild("TURNO");
    if (turno.IsEmpty())
    {
        LogFalta(hFile, "\"TURNO\" is missing");
        return false;
    }
    const uint32_t uMeses = static_cast<uint32_t>(m_Calendario.Meses.size());
    const CSBNode anyos = turno.GetChild("ANYOS");
    const CSBNode mesesTurno = turno.GetChild("MESES");
    const CSBNode dias = turno.GetChild("DIAS");
    // The three parts add up. With 12 months of 30 days, ANYOS 1, MESES 2 and DIAS 5 give 360 + 60
    // + 5 = 425 days.
    m_uDaysPerTurn = 0;
    if (!anyos.IsEmpty())
        m_uDaysPerTurn = static_cast<uint32_t>(anyos.GetInt(0)) * m_Calendario.uDias * uMeses;
    if (!mesesTurno.IsEmpty())
        m_uDaysPerTurn += static_cast<uint32_t>(mesesTurno.GetInt(0)) * m_Calendario.uDias;
    if (!dias.IsEmpty())
        m_uDaysPerTurn += static_cast<uint32_t>(dias.GetInt(0));
    // One day is the default only when all three parts are absent. Parts that are present but add
    // up to 0 are left at 0 and refused below.
    if (anyos.IsEmpty() && mesesTurno.IsEmpty() && dias.IsEmpty())
        m_uDaysPerTurn = 1;
    const CSBNode fecha = root.GetChild("FECHA_INICIO");
    if (fecha.IsEmpty())
    {
        LogFalta(hFile, "\"FECHA_INICIO\" is missing");
        return false;
    }
    // Missing fields fall back one by one to day 1 of month 1 of 1789, as turn 1.
    m_FechaReferencia.uAnyo = static_cast<uint32_t>(fecha.GetChild("ANYO").GetInt(1789));
    m_FechaReferencia.uMes = static_cast<uint32_t>(fecha.GetChild("MES").GetInt(1));
    m_FechaReferencia.uDia = static_cast<uint32_t>(fecha.GetChild("DIA").GetInt(1));
    m_FechaReferencia.iTurno = fecha.GetChild("TURNO").GetInt(1);
    // The arithmetic divides by the year's length and by the turn's.
    if (uMeses == 0 || m_Calendario.uDias == 0 || m_uDaysPerTurn == 0 ||
        static_cast<uint64_t>(uMeses) * m_Calendario.uDias > INT32_MAX)
    {
        LogFalta(hFile,
                 "needs months, \"DIAS_POR_MES\" above 0, a year that fits and a turn of at least one day");
        return false;
    }
    return true;
}

uint32_t svcGestorCalendario::DesdeReferencia(uint32_t uTurno) const
{
    // The subtraction is done in 64 bits so that an early turn goes negative instead of wrapping.
    // With reference turn 1, turn 4 gives 3 and turn 0 gives 0.
    const int64_t iDesde = static_cast<int64_t>(uTurno) - m_FechaReferencia.iTurno;
    return iDesde < 0 ? 0u : static_cast<uint32_t>(iDesde);
}

uint32_t svcGestorCalendario::GetAnyoTurno(uint32_t uTurno) const
{
    const uint32_t uAnyoDias = static_cast<uint32_t>(m_Calendario.Meses.size()) * m_Calendario.uDias;
    if (uAnyoDias == 0)
        return m_FechaReferencia.uAnyo;
    // Month and day count from 1, hence the subtractions. With 12 months of 30 days, 30-day turns
    // and turn 1 on day 1 of month 1 of 1789, turn 14 is 13 * 30 = 390 days on, and 390 / 360 adds
    // one year: 1790.
    const uint32_t uDias = DesdeReferencia(uTurno) * m_uDaysPerTurn +
                           (m_FechaReferencia.uMes - 1) * m_Calendario.uDias + (m_FechaReferencia.uDia - 1);
    return m_FechaReferencia.uAnyo + uDias / uAnyoDias;
}

StrHandle svcGestorCalendario::GetNombreMesTurno(uint32_t uTurno) const
{
    const uint32_t uAnyoDias = static_cast<uint32_t>(m_Calendario.Meses.size()) * m_Calendario.uDias;
    if (uAnyoDias == 0)
        return StrHandle();
    const uint32_t uDias =
        DesdeReferencia(uTurno) * m_uDaysPerTurn + (m_FechaReferencia.uMes - 1) * m_Calendario.uDias;
    // In the same calendar turn 14 leaves 390 % 360 = 30 days, and 30 / 30 + 1 is month 2. The
    // result runs from 1 to the number of months, so the file's month numbers must cover that
    // range for every turn to have a name.
    return GetNombreMes((uDias % uAnyoDias) / m_Calendario.uDias + 1);
}

StrHandle svcGestorCalendario::GetNombreMes(uint32_t uNum) const
{
    for (const TMes& mes : m_Calendario.Meses)
        if (mes.uNum == uNum)
            return mes.hNombre;
    return StrHandle();
}

StrHandle svcGestorCalendario::GetTextoFechaTurno(uint32_t uTurno, StrHandle hFormato) const
{
    const StrHandle hPlantilla = GetLocalizedText(hFormato);
    const StrHandle hMes = GetNombreMesTurno(uTurno);
    // Tested before formatting, so that a turn without a month name gives an empty text rather
    // than a date with a gap.
    if (!hMes)
        return StrHandle();
    const StrHandle hNombre = GetLocalizedText(hMes);
    const uint32_t uAnyo = GetAnyoTurno(uTurno);
    std::u16string texto = FormatText(hPlantilla, hNombre, static_cast<int32_t>(uAnyo));
    // The date's buffer held 2,048 characters with its terminator.
    if (texto.size() > 2047)
        texto.resize(2047);
    return StrHandle(std::u16string_view(texto));
}

int32_t svcGestorCalendario::GetTurnoFecha(int32_t iAnyo, int32_t iMes, int32_t iDia) const
{
    const int64_t iMeses = static_cast<int64_t>(m_Calendario.Meses.size());
    const int64_t iDiasMes = m_Calendario.uDias;
    const int64_t iTurno = m_uDaysPerTurn;
    // Without a usable calendar the answer is the reference turn, which is 0 if nothing was ever
    // loaded.
    if (iMeses == 0 || iDiasMes == 0 || iTurno == 0)
        return m_FechaReferencia.iTurno;
    // With 12 months of 30 days and 30-day turns, day 1 of month 2 of 1790 is 644461 / 30 = 21482.
    // The reference, day 1 of month 1 of 1789 as turn 1, is 644071 / 30 = 21469, so the answer is
    // 21482 - 21469 + 1 = 14. Earlier dates are not clamped here and give turns below the
    // reference turn.
    const int64_t a = ((iAnyo * iMeses + iMes) * iDiasMes + iDia) / iTurno;
    const int64_t r =
        ((static_cast<int64_t>(m_FechaReferencia.uAnyo) * iMeses + m_FechaReferencia.uMes) * iDiasMes +
         m_FechaReferencia.uDia) /
        iTurno;
    return static_cast<int32_t>(a - r + m_FechaReferencia.iTurno);
}

// The hooks pass the service around as an untyped pointer, so start and destroy cast it back to
// the type that create made; deleting it without the cast would not run its destructor. The result
// of Init is what the start hook reports.
void RegisterGestorCalendario(SPlugins& plugins)
{
    SModeServiceHooks hooks;
    hooks.pfnCreate = []() -> void*
    {
        auto* pCalendario = new svcGestorCalendario();
        CTreeAttachment tree;
        tree.Attach<svcGestorCalendario>(pCalendario);
        return pCalendario;
    };
    hooks.pfnStart = [](void* pService, const StrHandle& hFile)
    { return static_cast<svcGestorCalendario*>(pService)->Init(hFile); };
    hooks.pfnDestroy = [](void* pService) { delete static_cast<svcGestorCalendario*>(pService); };
    plugins.ModeService(EModeService::Calendar) = hooks;
}

#include "platform/Safeguards.h"
