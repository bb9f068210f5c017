# Checks, for CampaignRunReplay.cmake, the sample played with Austria's army marching into Saxony: the battle,
# the siege of Dresden announced to both sides, the rebellion of the besieged and the city's fall.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectInOrder.cmake)
expect_in_order("${first}"
    "\norder 4 declare-war ok\norder 5 march ok\n"
    " JUG_AUSTRIA NG_INICIOASEDIO_INVASOR 139 \"Our troops besiege Dresden, in Saxony: it falls in 3 turns.\"\n"
    " JUG_SAJONIA NG_INICIOASEDIO_INVADIDO 137 \"Our lands are under siege: they hold out for 3 turns.\"\n"
    "\nbattle 1 PROV_MISNIA result 1 attacker JUG_AUSTRIA defender JUG_SAJONIA automatic\n"
    "\nnotice 3 JUG_AUSTRIA NG_ASEDIOREBELION_AJENA 136 \"Rebels have risen against our siege of Dresden, in Saxony.\"\n"
    "\nnotice 4 JUG_AUSTRIA NG_ASEDIOEXITO_INVASOR_PAISNEUTRAL 144 \"Our siege has succeeded: Saxony is ours.\"\n")
