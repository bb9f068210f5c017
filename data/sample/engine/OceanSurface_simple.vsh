; Open sea for older cards: a flat surface, lit by the main light, with one scrolling texture pair.
; c0-c3 world-view-projection (transposed), c4 light direction (towards the light), c5 light colour,
; c6 ambient colour, c7.xy scroll of the texture pair.
vs_1_1
dcl_position0 v0
dcl_normal0 v1
dcl_texcoord0 v2
m4x4 oPos, v0, c0
dp3 r0.x, v1, c4
max r0.x, r0.x, c6.w
mad oD0, c5, r0.x, c6
add oT0.xy, v2, c7.xy
