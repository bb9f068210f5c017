cmake_minimum_required(VERSION 3.25)
# campaignrun plays the Europe campaign (its own folder searched first) with every player a computer: two
# runs print the same turns and write the same decision log; the definitions are the Europe map's, each
# player's first end line counts the provinces that map gives it, every great power researches, every minor
# country the map adds forms a battalion, the great powers go on raising troops, France gains land,
# Prussia takes a minor's capital by a siege and keeps it, no battle in the Baltic two turns
# running, France, Austria and Prussia declare war on minor countries, Britain, Prussia, Russia and Austria
# earn from foreign trade after the first turn, Austria and Prussia build commercial ports, every great power
# concludes a mutual protection or an armistice, and the campaign's own Amsterdam Exchange is offered.
#   RUN: campaignrun; DATA: the sample data folder; EUROPA: the Europe folder; TURNS: the turns to play.
include(${CMAKE_CURRENT_LIST_DIR}/CampaignRunEuropaTwice.cmake)
foreach(expected IN ITEMS
        "campaign definitions: \"campaign/europa.dat\": 13 players, 14 countries, 52 provinces, 13 capitals, 18 ports"
        # The land each great power starts with on this map, and Saxony's.
        "ai T1 JUG_GRAN_BRETANYA end executed [0-9]+ refused [0-9]+ provinces 3 armies 1\n"
        "ai T1 JUG_FRANCIA end executed [0-9]+ refused [0-9]+ provinces 5 armies 2\n"
        "ai T1 JUG_AUSTRIA end executed [0-9]+ refused [0-9]+ provinces 6 armies 1\n"
        "ai T1 JUG_PRUSIA end executed [0-9]+ refused [0-9]+ provinces 5 armies 2\n"
        "ai T1 JUG_RUSIA end executed [0-9]+ refused [0-9]+ provinces 4 armies 1\n"
        "ai T1 JUG_SAJONIA end executed [0-9]+ refused [0-9]+ provinces 2 armies 1\n"
        "ai T1 JUG_ESPANYA end executed [0-9]+ refused [0-9]+ provinces 3 armies 1\n"
        "ai T1 JUG_PORTUGAL end executed [0-9]+ refused [0-9]+ provinces 1 armies 1\n"
        "ai T1 JUG_IMPERIO_OTOMANO end executed [0-9]+ refused [0-9]+ provinces 3 armies 1\n"
        "ai T[0-9]+ JUG_GRAN_BRETANYA MINISTER_TECHNOLOGIC TA_INVESTIGAR_TECNOLOGIA [A-Z]"
        "ai T[0-9]+ JUG_FRANCIA MINISTER_TECHNOLOGIC TA_INVESTIGAR_TECNOLOGIA [A-Z]"
        "ai T[0-9]+ JUG_AUSTRIA MINISTER_TECHNOLOGIC TA_INVESTIGAR_TECNOLOGIA [A-Z]"
        "ai T[0-9]+ JUG_PRUSIA MINISTER_TECHNOLOGIC TA_INVESTIGAR_TECNOLOGIA [A-Z]"
        "ai T[0-9]+ JUG_RUSIA MINISTER_TECHNOLOGIC TA_INVESTIGAR_TECNOLOGIA [A-Z]")
    if(NOT first_log MATCHES "${expected}")
        message(FATAL_ERROR "no line matching \"${expected}\" in:\n${first_log}")
    endif()
endforeach()
# No player fills its turn with research orders that name no technology, up to the cap of executed orders.
if(first_log MATCHES "ai T[0-9]+ [A-Z_]+ end executed 50 ")
    message(FATAL_ERROR "a player used up its executed orders:\n${first_log}")
endif()
# Newly raised battalions leave the barracks for armies, so the great powers go on raising troops after
# their barracks would first have filled; Britain too, whose provinces feed its army and fleet with food
# to spare.
foreach(power IN ITEMS FRANCIA AUSTRIA PRUSIA RUSIA GRAN_BRETANYA)
    if(NOT first_log MATCHES "ai T(9|1[0-9]) JUG_${power} MINISTER_ECONOMIC TA_FORMAR_BATALLON [0-9]+ [A-Z]")
        message(FATAL_ERROR "JUG_${power} raised no battalion after turn 8:\n${first_log}")
    endif()
endforeach()
# No player disbands a battalion within five turns of raising one: a battalion with nowhere to go is not raised.
string(REGEX MATCHALL "ai T[0-9]+ JUG_[A-Z_]+ MINISTER_[A-Z]+ TA_(FORMAR_BATALLON|LICENCIAR_EFECTIVO) " raises
       "${first_log}")
foreach(line IN LISTS raises)
    string(REGEX MATCH "ai T([0-9]+) (JUG_[A-Z_]+) MINISTER_[A-Z]+ TA_([A-Z]+)" _ "${line}")
    set(turn ${CMAKE_MATCH_1})
    set(player ${CMAKE_MATCH_2})
    if(CMAKE_MATCH_3 STREQUAL "FORMAR")
        set(raised_${player} ${turn})
    elseif(DEFINED raised_${player})
        math(EXPR since "${turn} - ${raised_${player}}")
        if(since LESS_EQUAL 5)
            message(FATAL_ERROR "${player} disbanded at turn ${turn} ${since} turns after raising:\n${first_log}")
        endif()
    endif()
endforeach()
# A commander raised where battalions wait for an army leads them out of the barracks.
if(NOT first_log MATCHES "ai T[0-9]+ JUG_[A-Z_]+ MINISTER_MILITAR TA_DESACUARTELAR [0-9]+ [0-9]+\nai T[0-9]+ JUG_[A-Z_]+ MINISTER_MILITAR TA_INSERTAR_CUARTEL ")
    message(FATAL_ERROR "no commander left a barracks with battalions:\n${first_log}")
endif()
# No proposal goes again to a receiver that refused the same kind within the last five turns.
string(REGEX MATCHALL "ai T[0-9]+ JUG_[A-Z_]+ MINISTER_DIPLOMATIC TA_ENVIAR_MENSAJES_DIPLOMATICOS [^\n]*" sends
       "${first_log}")
foreach(line IN LISTS sends)
    string(REGEX MATCH "ai T([0-9]+) (JUG_[A-Z_]+) " _ "${line}")
    set(turn ${CMAKE_MATCH_1})
    set(sender ${CMAKE_MATCH_2})
    string(REGEX MATCHALL "MD_[A-Z_]+ [A-Z0-9_]+ answer [0-9]+" answers "${line}")
    foreach(answer IN LISTS answers)
        string(REGEX MATCH "(MD_[A-Z_]+) ([A-Z0-9_]+) answer ([0-9]+)" _ "${answer}")
        set(key refused_${sender}_${CMAKE_MATCH_1}_${CMAKE_MATCH_2})
        if(DEFINED ${key})
            math(EXPR since "${turn} - ${${key}}")
            if(since LESS_EQUAL 5)
                message(FATAL_ERROR "${sender} repeated at turn ${turn} ${answer} refused ${since} turns before:\n${first_log}")
            endif()
        endif()
        if(NOT CMAKE_MATCH_3 STREQUAL "0")
            set(${key} ${turn})
        endif()
    endforeach()
endforeach()
if(NOT first_log MATCHES "ai T[0-9]+ JUG_[A-Z_]+ MINISTER_MILITAR TA_INSERTAR_CUARTEL [0-9]+ [0-9]+")
    message(FATAL_ERROR "no garrisoned battalion joined an army:\n${first_log}")
endif()
# Provinces change hands: France holds more than the five it starts with at some turn's end.
if(NOT first_log MATCHES "ai T[0-9]+ JUG_FRANCIA end executed [0-9]+ refused [0-9]+ provinces ([6-9]|[1-9][0-9]) ")
    message(FATAL_ERROR "France never gained a province:\n${first_log}")
endif()
# A capital taken by a siege is held: the besieger's army stays through the siege and after it, so Prussia,
# which takes Dresden (France has taken Saxony's Switzerland first), still holds it at the last turn (five of
# its own at the start).
foreach(taken IN ITEMS "PRUSIA;Saxony;[6-9]")
    list(GET taken 0 power)
    list(GET taken 1 country)
    list(GET taken 2 provinces)
    if(NOT first_out MATCHES "notice [0-9]+ JUG_${power} NG_ASEDIOEXITO_INVASOR_PAISNEUTRAL [0-9]+ \"Our siege has succeeded: ${country} is ours\.\""
       OR NOT first_log MATCHES "ai T${TURNS} JUG_${power} end executed [0-9]+ refused [0-9]+ provinces (${provinces}|[1-9][0-9]) ")
        message(FATAL_ERROR "JUG_${power} did not take and keep ${country}:\n${first_out}\n${first_log}")
    endif()
endforeach()
# The fleets in the Baltic do not meet again each turn: a fleet with nothing to fight with withdraws.
math(EXPR before_last "${TURNS} - 1")
foreach(turn RANGE 1 ${before_last})
    math(EXPR next "${turn} + 1")
    if(first_out MATCHES "\nbattle ${turn} PROV_MAR_BALTICO [^\n]*\n(.*\n)?battle ${next} PROV_MAR_BALTICO ")
        message(FATAL_ERROR "a battle in the Baltic in turns ${turn} and ${next}:\n${first_out}")
    endif()
endforeach()
# Each minor country the map adds raises troops at its capital's barracks.
foreach(minor IN ITEMS ESPANYA PORTUGAL HOLANDA DINAMARCA SUECIA IMPERIO_OTOMANO DOS_SICILIAS)
    if(NOT first_log MATCHES "ai T[0-9]+ JUG_${minor} MINISTER_ECONOMIC TA_FORMAR_BATALLON [0-9]+ [A-Z]")
        message(FATAL_ERROR "JUG_${minor} formed no battalion:\n${first_log}")
    endif()
endforeach()
foreach(war IN ITEMS "JUG_FRANCIA [0-9]+ JUG_SAJONIA" "JUG_FRANCIA [0-9]+ JUG_ESPANYA" "JUG_PRUSIA [0-9]+ JUG_DINAMARCA"
        "JUG_AUSTRIA [0-9]+ JUG_DOS_SICILIAS")
    if(NOT first_out MATCHES "event [0-9]+ ${war} war\n")
        message(FATAL_ERROR "no war ${war}:\n${first_out}")
    endif()
endforeach()
# Treaties besides trade: a mutual protection (an alliance) and an armistice (peace) are concluded, and each
# great power is a party to one of them.
foreach(state IN ITEMS alliance peace)
    if(NOT first_out MATCHES "event [0-9]+ JUG_[A-Z_]+ [0-9]+ JUG_[A-Z_]+ ${state}\n")
        message(FATAL_ERROR "no ${state} concluded:\n${first_out}")
    endif()
endforeach()
foreach(power IN ITEMS FRANCIA AUSTRIA PRUSIA RUSIA GRAN_BRETANYA)
    if(NOT first_out MATCHES "event [0-9]+ (JUG_${power} [0-9]+ JUG_[A-Z_]+|JUG_[A-Z_]+ [0-9]+ JUG_${power}) (alliance|peace)\n")
        message(FATAL_ERROR "JUG_${power} concluded no alliance or armistice:\n${first_out}")
    endif()
endforeach()
# Foreign trade goes on past the first turn: the routes of the powers at peace with their partners earn;
# Austria's through its delegation at Constantinople, which no war with a minor neighbour cuts.
foreach(power IN ITEMS GRAN_BRETANYA PRUSIA RUSIA AUSTRIA)
    if(NOT first_out MATCHES "trade ([2-9]|1[0-9]) JUG_${power} ([1-9][0-9]* -?[0-9]+|-?[0-9]+ [1-9][0-9]*)\n")
        message(FATAL_ERROR "JUG_${power} earned nothing from foreign trade after turn 1:\n${first_out}")
    endif()
endforeach()
# Sea trade begins on the continent too: Austria (its landing stage at Trieste) and Prussia build a
# commercial port, and Prussia, its army fed, orders a merchant ship there (Austria a turn or two later).
foreach(order IN ITEMS "AUSTRIA MINISTER_ECONOMIC TA_CONSTRUIR_EDIFICIO [0-9]+ PUERTO_COMERCIAL"
                       "PRUSIA MINISTER_ECONOMIC TA_CONSTRUIR_EDIFICIO [0-9]+ PUERTO_COMERCIAL"
                       "PRUSIA MINISTER_ECONOMIC TA_CONSTRUIR_BARCO_COMERCIAL [0-9]+ MERCANTE")
    if(NOT first_log MATCHES "ai T[0-9]+ JUG_${order}\n")
        message(FATAL_ERROR "no order JUG_${order}:\n${first_log}")
    endif()
endforeach()
# The campaign's own quests are offered by the shared technologies that open them, with their texts.
if(NOT first_out MATCHES "notice [0-9]+ JUG_[A-Z_]+ NG_OFERTAQUEST [0-9]+ \"A great undertaking is open to us: The Amsterdam Exchange\.\"\n")
    message(FATAL_ERROR "the Amsterdam Exchange was offered to nobody:\n${first_out}")
endif()
