-- The tutorial battle's opening: the field shown empty while the camera sweeps around the hill, two
-- narrated lines, then the troops, the battle screen and a circle where the line infantry must go, with the
-- tutorial's window saying so; the player has the screen's orders, pause and menu meanwhile. The battle
-- begins when the infantry gets there (or at once when the battle has no line infantry to send).

CIRCULO_OBJETIVO = 1
OBJETIVO_X = 12000
OBJETIVO_Z = 15000
OBJETIVO_RADIO = 2500

function inicia_secuencia()
    estado_defecto_secuencia()
    local segundos = reproduce_camara_relativa("Models/Camaras/SecuenciaTutorial.V3D", "Colina", false, 1)
    local texto = reproduce_texto("LTEXT_TUTORIAL_BATALLA_INTRO")
    temporizador(max(segundos, texto, 1), "muestra_objetivo")
end

function muestra_objetivo()
    muestra_tropas()
    muestra_minimapa()
    muestra_ui_batalla()
    muestra_barra_jugadores()
    -- Nothing the player does is held back from here on: orders, the camera, pause and the menu.
    filtrar_todos(false)
    reproduce_texto("LTEXT_TUTORIAL_BATALLA_OBJETIVO")
    abrir_ventana_tutorial(8, 70, tipo_ventana_normal, "LTEXT_TUTORIAL_LAND", "LTEXT_TUTORIAL_BATALLA_OBJETIVO",
                           "LTEXT_TUTORIAL_BATALLA_AYUDA", false)
    crearCirculo3D(CIRCULO_OBJETIVO, OBJETIVO_X, OBJETIVO_Z, OBJETIVO_RADIO)
    moverCamaraATropa(0)
    unselectAllTropas()
    selectTropa(0)
    on_event("objetivo_alcanzado", tipo_mensaje_tropa_movida, 0, OBJETIVO_X, OBJETIVO_Z, OBJETIVO_RADIO)
    -- An order toward the circle is enough when the troop is never seen to arrive.
    on_event("objetivo_alcanzado", tipo_mensaje_orden_mov, 0, OBJETIVO_X, OBJETIVO_Z, OBJETIVO_RADIO)
end

function objetivo_alcanzado()
    limpia_eventos()
    borraCirculo3D(CIRCULO_OBJETIVO)
    cerrar_ventana_tutorial()
    comenzar_batalla()
end
