-- The presentation: the intro video, then a fade to black with a narrated line, then the video once more;
-- the sequence ends after the second video (or at any key).

function inicia_secuencia()
    reproduce_video(1)
end

function on_video_end(id)
    if id == 1 then
        fade_color(0, 0, 0, 0, 0, 0, 0, 255, 0, 0.5)
        reproduce_texto("LTEXT_INTRO_NARRATION")
        temporizador(1, "segundo_video")
    else
        finaliza_secuencia()
    end
end

function segundo_video()
    reproduce_video(2)
end
