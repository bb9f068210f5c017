-- The sample battle's opening for the defender: the field shown empty under one narrated line, then the
-- troops, and the deployment begins.

function inicia_secuencia()
    estado_defecto_secuencia()
    local texto = reproduce_texto("LTEXT_INTRO_BATALLA_DEFENSOR")
    temporizador(max(texto, 3), "fin_intro")
end

function fin_intro()
    muestra_tropas()
    muestra_minimapa()
    comenzar_batalla()
end
