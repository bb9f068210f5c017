// Save-game commands of campaignstate, over the in-memory writer and reader of the campaign state.
#include "CampaignSaveFile.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/state/PartidaGuardada.h"
#include "platform/LocalTime.h"
#include "platform/fs/AtomicFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>

namespace
{
// The reading commands pull a whole file into memory and work on its bytes; writing goes from the
// state to a buffer to a replaced file. The dump walks the chain of chunks by itself, without
// building a state, whereas the copy loads its input into a state and compares that state's hash
// around loads that are meant to fail. Faults go to err as one line that opens with the file's
// name, and the function then returns false.
bool ReadFile(const std::string& file, std::vector<uint8_t>& bytes, std::ostream& err)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        err << file << ": cannot be opened\n";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Exactly six values are taken as the date, so 3 5 1805 10 30 0 gives day 3, month 5, 10:30:00.
// Any other count, the empty date included, falls back to the local clock.
TFileSaveHeader Date(const SaveDate& date)
{
    TFileSaveHeader header;
    platform::SLocalTime now;
    if (date.size() == 6)
        now = {date[0], date[1], date[2], date[3], date[4], date[5]};
    else
        now = platform::GetLocalTime();
    header.iDia = now.iDia;
    header.iMes = now.iMes;
    header.iAno = now.iAno;
    header.iHora = now.iHora;
    header.iMinuto = now.iMinuto;
    header.iSegundo = now.iSegundo;
    return header;
}

void PrintHeader(const TFileSaveHeader& h, std::ostream& out)
{
    out << "version " << h.fVersion << " date " << h.iDia << "/" << h.iMes << "/" << h.iAno << " " << h.iHora
        << ":" << h.iMinuto << ":" << h.iSegundo << " player " << h.uIdxJugador << " turn " << h.uTurno
        << " difficulty " << h.dif << "\n";
}

// Built byte by byte, lowest first, so the result depends neither on the machine's byte order nor
// on alignment: 1A 00 00 00 gives 26. The caller must make sure that uPos + 3 lies inside the
// buffer.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t uPos)
{
    return static_cast<uint32_t>(bytes[uPos]) | (static_cast<uint32_t>(bytes[uPos + 1]) << 8) |
           (static_cast<uint32_t>(bytes[uPos + 2]) << 16) | (static_cast<uint32_t>(bytes[uPos + 3]) << 24);
}

/// Chunks whose contents open with a record count.
bool HasCount(uint32_t uId)
{
    // Chunk 7 is cut out of the range 1 to 8. An identifier that is not listed, such as 26 or 36,
    // is dumped with "-" for its count.
    return (uId >= 1 && uId <= 8 && uId != 7) || uId == 11 || uId == 12 || uId == 13 || (uId >= 15 && uId <= 22) ||
           uId == 25 || uId == 28 || uId == 29 || uId == 31 || uId == 34 || uId == 35;
}
} // namespace

bool WriteSaveFile(const CEstadoJuego& estado, const std::string& file, const SaveDate& date, std::ostream& err)
{
    std::vector<uint8_t> bytes;
    // The file is replaced only once the buffer is complete: if the state cannot be written to
    // bytes, the second call is not reached.
    if (!EscribirPartida(estado, Date(date), bytes) || !platform::ReemplazarFichero(file, bytes.data(), bytes.size()))
    {
        err << file << ": cannot be written\n";
        return false;
    }
    return true;
}

bool PrintSaveHeader(const std::string& file, std::ostream& out, std::ostream& err)
{
    std::vector<uint8_t> bytes;
    if (!ReadFile(file, bytes, err))
        return false;
    TFileSaveHeader header;
    std::string error;
    if (!LeerCabeceraDeBytes(bytes.data(), bytes.size(), header, error))
    {
        err << file << ": " << error << "\n";
        return false;
    }
    PrintHeader(header, out);
    return true;
}

bool DumpSaveFile(const std::string& file, std::ostream& out, std::ostream& err)
{
    // A file whose header cannot be read stops here, before any chunk line is printed.
    if (!PrintSaveHeader(file, out, err))
        return false;
    std::vector<uint8_t> bytes;
    ReadFile(file, bytes, err);
    size_t uPos = 0;
    std::vector<uint32_t> propios; ///< our own chunks after the state words, in file order
    bool bPalabras = false;
    while (uPos < bytes.size())
    {
        // A chunk header is two words, identifier and size. uPos never passes the buffer's end, so
        // the subtraction cannot wrap.
        if (bytes.size() - uPos < 8)
        {
            err << file << ": the file ends inside a chunk header at byte " << uPos << "\n";
            return false;
        }
        const uint32_t uId = Word(bytes, uPos);
        const uint32_t uSize = Word(bytes, uPos + 4);
        // The size includes the 8 header bytes. The lower bound keeps the loop moving, since a
        // size of 0 would leave uPos in place for ever, and the upper bound keeps the next step
        // inside the buffer. With 20 bytes left, sizes 8 to 20 pass.
        if (uSize < 8 || uSize > bytes.size() - uPos)
        {
            err << file << ": chunk " << uId << " at byte " << uPos << " has size " << uSize
                << ", under 8 or past the file's end\n";
            return false;
        }
        out << "chunk " << uId << " size " << uSize << " records ";
        // The count is the word after the header, so a counted chunk needs at least 12 bytes to
        // hold one.
        if (HasCount(uId) && uSize >= 12)
            out << Word(bytes, uPos + 8) << "\n";
        else
            out << "-\n";
        bPalabras = bPalabras || uId == 26;
        if (uId >= 33 && uId <= 36)
            propios.push_back(uId);
        uPos += uSize;
    }
    std::vector<uint32_t> faltan;
    for (uint32_t uId : {33u, 34u, 35u, 36u})
        if (std::find(propios.begin(), propios.end(), uId) == propios.end())
            faltan.push_back(uId);
    // Absent chunks are a notice and not a fault, given only when chunk 26 was met. A file with
    // 26, 33 and 35 reports 34 and 36 and still returns true.
    if (bPalabras && !faltan.empty())
        out << AvisoChunksAusentes(faltan) << "\n";
    return true;
}

bool CopySaveFile(const std::string& input, const std::string& output, const std::vector<std::string>& tries,
                  const SaveDate& date, std::ostream& err)
{
    std::vector<uint8_t> bytes;
    if (!ReadFile(input, bytes, err))
        return false;
    CEstadoJuego estado{CEstadoJuego::SServicios{}};
    std::string error;
    if (!LeerPartida(estado, bytes.data(), bytes.size(), error))
    {
        err << input << ": " << error << "\n";
        return false;
    }
    // Of the input's header only the difficulty is carried over here; the date comes from the
    // arguments or the clock.
    TFileSaveHeader header = Date(date);
    TFileSaveHeader leida;
    if (LeerCabeceraDeBytes(bytes.data(), bytes.size(), leida, error))
        header.dif = leida.dif;
    // Taken once, after the good load, so each try is measured against the same reference and not
    // against what an earlier try left.
    const uint32_t uHash = HashEstado(estado);
    for (const std::string& file : tries)
    {
        std::vector<uint8_t> intento;
        if (!ReadFile(file, intento, err))
            return false;
        // The test is reversed: a load that succeeds is the fault. The tries go into the very
        // state that is saved below, hence the hash check after each one.
        if (LeerPartida(estado, intento.data(), intento.size(), error))
        {
            err << file << ": loads, though it was expected to fail\n";
            return false;
        }
        if (HashEstado(estado) != uHash)
        {
            err << file << ": its failed load changed the state\n";
            return false;
        }
    }
    std::vector<uint8_t> copia;
    if (!EscribirPartida(estado, header, copia) || !platform::ReemplazarFichero(output, copia.data(), copia.size()))
    {
        err << output << ": cannot be written\n";
        return false;
    }
    return true;
}

#include "platform/Safeguards.h"
