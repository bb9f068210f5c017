# Checks, for CampaignRunReplay.cmake, the sample played with Russia researching forced recruitment: once the
# research completes the period of forced recruitment opens with its notice in the same turn, and closes
# with another when its turns are over.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
expect_in_order("${first}"
    "order 3 research RECLUTAMIENTO_FORZOSO ok\n"
    " JUG_RUSIA NG_TEC_INVESTIGADA 0 \"Our scholars have completed Forced recruitment.\"\n"
    " JUG_RUSIA NG_ENTRADA_PERIODO_RECLUTAMIENTO_FORZOSO 147 \"Forced recruitment is in force: troops cost less.\"\n"
    " JUG_RUSIA NG_SALIDA_PERIODO_RECLUTAMIENTO_FORZOSO 148 \"Forced recruitment has ended for now.\"\n")
string(REGEX MATCH "notice ([0-9]+) JUG_RUSIA NG_TEC_INVESTIGADA 0 \"[^\"]*Forced recruitment" found "${first}")
set(researched ${CMAKE_MATCH_1})
string(REGEX MATCH "notice ([0-9]+) JUG_RUSIA NG_ENTRADA_PERIODO" found "${first}")
if(NOT CMAKE_MATCH_1 EQUAL researched)
    message(FATAL_ERROR "forced recruitment opened in turn ${CMAKE_MATCH_1}, researched in turn ${researched}")
endif()
