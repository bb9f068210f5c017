; Water surface: projected position, the vertex colour lit by the main light, and two scrolling texture
; pairs (the second one at half scale, moving against the first).
; c0-c3 world-view-projection (transposed), c4 light direction (towards the light), c5 light colour,
; c6 ambient colour, c7.xy scroll of the first pair, c7.zw scroll of the second, c8.x 0.5.
vs_1_1
dcl_position0 v0
dcl_normal0 v1
dcl_color0 v2
dcl_texcoord0 v3
m4x4 oPos, v0, c0
dp3 r0.x, v1, c4
max r0.x, r0.x, c6.w
mad r1, c5, r0.x, c6
mul oD0, r1, v2
add oT0.xy, v3, c7.xy
mad oT1.xy, v3, c8.x, c7.zw
