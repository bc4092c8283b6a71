; Pixelwren's demo: what this machine shows and does, in three scenes.
;   1. the sixteen digits of the font (a chirp of the sound timer as it appears);
;   2. the 128x64 screen: a 16x16 wren scrolled down, right and left;
;   3. the font again, and a wren that the keypad moves, with the slot number
;      of the key held shown on the right: keypad 8 2 4 6 and the diagonals
;      7 9 1 3 move it, every key shows the number it delivers (keypad 7 shows 15).
;
; Registers: V0-V2 scratch (V0-V2 also take the decimal digits), V3 V4 the wren's
; place, V5 the slot shown, V6 the slot held, V7 the key scan, V8 a step counter,
; VA the ticks to wait, VB VC VD scratch.

start:
        cls
        ld   v0, 8
        ld   st, v0             ; one 40 ms tone at the next timer tick
        call draw_font
        ld   va, 90
        call wait_ticks

; Scene 2: the 128x64 screen and a 16x16 sprite.
        cls
        high
        ld   v1, 24
        ld   v2, 8
        ld   i, wren16
        drw  v1, v2, 0
        ld   v8, 12
scroll_down:
        scd  2
        call step_pause
        se   v8, 0
        jp   scroll_down
        ld   v8, 12
scroll_right:
        scr
        call step_pause
        se   v8, 0
        jp   scroll_right
        ld   v8, 12
scroll_left:
        scl
        call step_pause
        se   v8, 0
        jp   scroll_left
        ld   va, 30
        call wait_ticks
        low

; Scene 3: the font, a bar under it and a wren to move.
        cls
        call draw_font
        ld   i, bar
        ld   v1, 0
        ld   v2, 14
bar_loop:
        drw  v1, v2, 1
        add  v1, 8
        se   v1, 64
        jp   bar_loop
        ld   v3, 18
        ld   v4, 20
        ld   i, wren8
        drw  v3, v4, 6
        ld   v5, 0

play:
        ld   va, 4
        call wait_ticks
        ld   v6, 0              ; keys deliver slot numbers 1..16; find the one held
        ld   v7, 1
scan:
        sknp v7
        ld   v6, v7
        add  v7, 1
        se   v7, 17
        jp   scan
        se   v6, 0
        jp   held
        jp   play
held:
        sne  v6, v5
        jp   move
        se   v5, 0
        call draw_slot          ; erases the number shown
        ld   v5, v6
        call draw_slot
move:
        ld   i, moves
        add  i, v6
        add  i, v6
        ld   v1, [i]            ; V0 = dx, V1 = dy
        ld   i, wren8
        drw  v3, v4, 6
        add  v3, v0             ; sprites do not wrap: keep the wren in x 0..36, y 16..26
        sne  v3, 255
        ld   v3, 0
        sne  v3, 37
        ld   v3, 36
        add  v4, v1
        sne  v4, 15
        ld   v4, 16
        sne  v4, 27
        ld   v4, 26
        drw  v3, v4, 6
        jp   play

; The digits 0-7 on one row and 8-F on the next.
draw_font:
        ld   v0, 0
        ld   v1, 2
        ld   v2, 1
font_loop:
        ld   f, v0
        drw  v1, v2, 5
        add  v0, 1
        add  v1, 8
        se   v0, 8
        jp   font_next
        ld   v1, 2
        ld   v2, 8
font_next:
        se   v0, 16
        jp   font_loop
        ret

; The two decimal digits of V5 at (49, 22), drawn by exclusive-or.
draw_slot:
        ld   i, digits
        ld   b, v5
        ld   v2, [i]            ; V0 hundreds, V1 tens, V2 ones
        ld   vc, 49
        ld   vd, 22
        ld   f, v1
        drw  vc, vd, 5
        ld   vc, 55
        ld   f, v2
        drw  vc, vd, 5
        ret

; One scroll step's pause, counting V8 down.
step_pause:
        ld   va, 3
        call wait_ticks
        add  v8, 255
        ret

; Waits for VA timer ticks. The delay timer only reaches 0 at a tick (the run loop
; stops it at 1), so each round sets it to 1 and waits for 0.
wait_ticks:
        ld   vb, 1
        ld   dt, vb
wait_zero:
        ld   vb, dt
        se   vb, 0
        jp   wait_zero
        add  va, 255
        se   va, 0
        jp   wait_ticks
        ret

; dx, dy for each slot 0..16, laid out like the keypad's default binding:
; slots 1 2 3 are keypad 7 8 9, 4 5 6 are 4 5 6, 7 8 9 are 1 2 3, and 15 is keypad 7 too.
moves:
        db   0, 0
        db   255, 255,  0, 255,  1, 255
        db   255, 0,    0, 0,    1, 0
        db   255, 1,    0, 1,    1, 1
        db   0, 0,  0, 0,  0, 0,  0, 0,  0, 0
        db   255, 255
        db   0, 0

digits:
        db   0, 0, 0

bar:
        db   0xFF

wren8:
        db   0b10000110
        db   0b11001111
        db   0b01111110
        db   0b01111110
        db   0b00111100
        db   0b00100100

wren16:
        db   0b00000000, 0b00000000
        db   0b00000000, 0b00111100
        db   0b00000000, 0b01111110
        db   0b00000000, 0b01101111
        db   0b10000000, 0b01111111
        db   0b11000000, 0b01111100
        db   0b11100000, 0b11111100
        db   0b01111001, 0b11111100
        db   0b00111111, 0b11111100
        db   0b00111111, 0b11111100
        db   0b00011111, 0b11111000
        db   0b00001111, 0b11110000
        db   0b00000011, 0b11000000
        db   0b00000010, 0b01000000
        db   0b00000110, 0b11000000
        db   0b00000000, 0b00000000
