; Water surface for older cards: projected position, the vertex colour and one scrolling texture pair.
; c0-c3 world-view-projection (transposed), c7.xy scroll of the texture pair.
vs_1_1
dcl_position0 v0
dcl_normal0 v1
dcl_color0 v2
dcl_texcoord0 v3
m4x4 oPos, v0, c0
mov oD0, v2
add oT0.xy, v3, c7.xy
