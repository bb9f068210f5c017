# Writes the Europe campaign's general rules (OUT) from the sample's (IN): the same rules, with room for more
# mutual-protection groups. The sample's two suit its five powers and one minor country; the Europe map
# starts with two groups already, so its thirteen players could form no new one. A sample file this does not
# recognise fails the build rather than leave the Europe campaign with the sample's limit.
file(READ "${IN}" rules)
set(sample_limit ".MAX_ALIANZAS 2 ]")
string(FIND "${rules}" "${sample_limit}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${IN}: expected the mutual-protection limits to end with \"${sample_limit}\"")
endif()
string(REPLACE "${sample_limit}" ".MAX_ALIANZAS 6 ]" rules "${rules}")
file(WRITE "${OUT}.tmp" "${rules}")
file(RENAME "${OUT}.tmp" "${OUT}")
