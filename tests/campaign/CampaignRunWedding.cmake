# Checks, for CampaignRunReplay.cmake, the sample played with France and Russia driven to the third level of
# the technology tree: France and Austria change level, their heirs are promised and marry after the
# preparations.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
expect_in_order("${first}"
    "\norder 8 research TEC_DIPLOMACIA ok\n"
    "\norder 9 research TEC_DIPLOMACIA ok\n"
    "\nnotice 27 JUG_FRANCIA NG_CAMBIO_NIVEL 4 "
    "\nnotice 35 JUG_AUSTRIA NG_CAMBIO_NIVEL 4 "
    "\norders turn 36\n"
    "\norder 55 marry ok\n"
    "\nbetrothal 36 JUG_FRANCIA JUG_AUSTRIA\nturn 36 "
    "\nwedding 38 JUG_FRANCIA JUG_AUSTRIA\nturn 38 ")
