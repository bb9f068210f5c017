// Fuzzes the reader of a land-battle map's audio section: counts, texts, volumes and positions.
#include "audio/AudioDescriptions.h"

#include "DecoderFuzz.h"
#include "core/files/Stream.h"
#include "core/strings/StrHandle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bTable = StrHandleTableInit();
    (void)s_bTable;
    if (size > (1u << 20))
        return 0;
    CStream* pStream = FuzzStream(data, size);
    CBattleAudioScripts scripts;
    scripts.Load(pStream);
    // A second section appends to the first, as a reloaded map does.
    pStream->Seek(STREAM_SEEK_SET, 0);
    scripts.Load(pStream);
    scripts.CountMusic();
    scripts.CountEnvironment();
    scripts.Close();
    pStream->Release();
    return 0;
}

#include "platform/Safeguards.h"
