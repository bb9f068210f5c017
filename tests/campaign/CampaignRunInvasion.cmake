# Checks, for CampaignRunReplay.cmake, the sample played with Prussia's army invading Austria's Bohemia:
# while the war lasts, Austria's army does not walk away from Vienna, the invader one province off; it
# stays, or attacks. ("first" holds the output, "first_log" the decision log.)
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
expect_in_order("${first}"
    "\norder 4 declare-war ok\norder 5 march ok\n"
    "\nbattle 1 PROV_BOHEMIA result 1 attacker JUG_PRUSIA defender JUG_AUSTRIA automatic\n")
string(REGEX MATCH "\nevent ([0-9]+) (JUG_AUSTRIA 256 JUG_PRUSIA|JUG_PRUSIA 256 JUG_AUSTRIA) peace\n" peace "${first}")
set(last ${TURNS})
if(peace)
    math(EXPR last "${CMAKE_MATCH_1} - 1")
endif()
if(last LESS 2)
    message(FATAL_ERROR "the war ended before Austria's second turn:\n${first}")
endif()
foreach(turn RANGE 2 ${last})
    if(NOT first_log MATCHES "ai T${turn} JUG_AUSTRIA end executed [0-9]+ refused [0-9]+ provinces [1-9] armies 1\n")
        message(FATAL_ERROR "Austria lost its army or its capital by turn ${turn}:\n${first_log}")
    endif()
    if(first_log MATCHES "ai T${turn} JUG_AUSTRIA MINISTER_MILITAR TA_MOVER_EJERCITO "
       AND NOT first_log MATCHES "ai T${turn} JUG_AUSTRIA MINISTER_MILITAR TA_ATACAR ")
        message(FATAL_ERROR "Austria's army left Vienna at turn ${turn} with the invader beside it:\n${first_log}")
    endif()
endforeach()
