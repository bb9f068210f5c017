# Checks, for CampaignRunReplay.cmake, the sample played with Austria and Prussia driven to the third level of
# the technology tree: both change level, their heirs are promised and marry after the preparations.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
expect_in_order("${first}"
    "\norder 9 research TEC_DIPLOMACIA ok\n"
    "\norder 10 research TEC_DIPLOMACIA ok\n"
    "\nnotice 25 JUG_AUSTRIA NG_CAMBIO_NIVEL 4 "
    "\nnotice 25 JUG_PRUSIA NG_CAMBIO_NIVEL 4 "
    "\norders turn 31\n"
    "\norder 45 marry ok\n"
    "\nbetrothal 31 JUG_AUSTRIA JUG_PRUSIA\nturn 31 "
    "\nwedding 33 JUG_AUSTRIA JUG_PRUSIA\nturn 33 ")
