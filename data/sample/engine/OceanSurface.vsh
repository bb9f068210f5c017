; Open sea: the surface rises and falls with a travelling wave, is lit by the main light and carries two
; scrolling texture pairs.
; c0-c3 world-view-projection (transposed), c4 light direction (towards the light), c5 light colour,
; c6 ambient colour, c7.xy scroll of the first pair, c7.zw of the second, c8.x 0.5,
; c9.x wave height, c9.y wave number, c9.z wave phase, c10.xy the cubic that stands for the sine (-1/6, 1).
vs_1_1
dcl_position0 v0
dcl_normal0 v1
dcl_texcoord0 v2
mad r0.x, v0.x, c9.y, c9.z
mul r0.y, r0.x, r0.x
mad r0.z, r0.y, c10.x, c10.y
mul r0.z, r0.z, r0.x
mov r1, v0
mad r1.y, r0.z, c9.x, v0.y
m4x4 oPos, r1, c0
dp3 r2.x, v1, c4
max r2.x, r2.x, c6.w
mad oD0, c5, r2.x, c6
add oT0.xy, v2, c7.xy
mad oT1.xy, v2, c8.x, c7.zw
