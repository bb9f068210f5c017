-- The Bohemian battle's opening for the attacker: the field under the side's own order, then the troops,
-- and the deployment begins.

function inicia_secuencia()
    estado_defecto_secuencia()
    local texto = reproduce_texto("LTEXT_BATALLA_HISTORICA_MUESTRA_INTRO_ATACANTE")
    temporizador(max(texto, 3), "fin_intro")
end

function fin_intro()
    muestra_tropas()
    muestra_minimapa()
    comenzar_batalla()
end
