cmake_minimum_required(VERSION 3.25)
# campaignrun with diplomatic orders: each order answered in line order once turn 1 has opened, five turns in
# all; two runs print the same lines.
#   RUN: campaignrun; DATA: the sample data folder; SETUP: the set-up file; ORDERS: the orders file.
set(ENV{CORVESSA_HEADLESS} 1)

function(play result)
    execute_process(COMMAND "${RUN}" "${SETUP}" --turns 5 --orders "${ORDERS}" WORKING_DIRECTORY "${DATA}"
                    OUTPUT_VARIABLE out ERROR_VARIABLE log RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "campaignrun ended with ${rc}:\n${out}\n${log}")
    endif()
    set(${result} "${out}" PARENT_SCOPE)
endfunction()

play(first)
play(second)
if(NOT first STREQUAL second)
    message(FATAL_ERROR "two runs differ:\n${first}\n----\n${second}")
endif()
# Russia's war falls on Austria and Britain, Austria's protector, joins it: both states reach the history
# (the computer players' own declarations may follow) and the notices go to both sides. The marriages are
# refused: heirs marry under a government of the tree's third level, which no sample player reaches within
# five turns; France's refusal is applied. Prussia's passage permit warns at 2 and 1 turns left and ends in
# turn 4. France's heirs are born in turn 2, and the one its computer player chose grows up in turn 4.
foreach(expected IN ITEMS
        "\norders turn 1\n"
        "\norder 4 declare-war ok\n"
        "\ntext 5 Prussia asks a royal marriage with Russia\norder 5 message refused\n"
        "\ntext 6 Prussia asks better relations with France\norder 6 message ok\n"
        "\norder 7 marry refused\n"
        "\nnotice 1 JUG_AUSTRIA Russia has declared war on Austria.\n"
        "\nnotice 1 JUG_AUSTRIA Great Britain stands by Austria against Russia.\n"
        "\nnotice 1 JUG_RUSIA Russia has declared war on Great Britain.\n"
        "\nevent 1 JUG_RUSIA [0-9]+ JUG_AUSTRIA war\nevent 1 JUG_RUSIA [0-9]+ JUG_GRAN_BRETANYA war\n((event|battle|losses) 1 [^\n]+\n)*turn 1 "
        "\nnotice 2 JUG_PRUSIA 2 turns are left of our passage permit through the lands of Saxony.\n((notice|event|battle|losses) 2 [^\n]+\n)*turn 2 "
        "\nnotice 3 JUG_PRUSIA 1 turns are left of our passage permit through the lands of Saxony.\n((notice|event|battle|losses) 3 [^\n]+\n)*turn 3 "
        "\nnotice 4 JUG_PRUSIA Our passage permit through the lands of Saxony has ended.\n((notice|event|battle|losses) 4 [^\n]+\n)*turn 4 "
        "\nnotice 2 JUG_FRANCIA Heirs have been born to the crown.\n"
        "\nnotice 4 JUG_FRANCIA [A-Z][a-z]+ has grown up.\n"
        "\nend turn 6\n")
    if(NOT first MATCHES "${expected}")
        message(FATAL_ERROR "no line matching \"${expected}\" in:\n${first}")
    endif()
endforeach()
