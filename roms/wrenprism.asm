; Wren prism: XO-CHIP's four colours and its sound, for Pixelwren's xochip machine
; (pixelwren --machine xochip roms/wrenprism.ch8).
;   a blue disc on plane 1, and an amber one on plane 2 that slides over it and back: where
;   both planes are lit the screen is white; below them a square of each colour;
;   at each end of its slide the amber disc chirps: a sound pattern of the program's own, at a
;   higher pitch at the right end than at the left.
; What it takes from XO-CHIP: two planes (PLANE), DXY0 on a plane, the long load of I
; (LD I, LONG), the sound pattern (AUDIO) and its pitch (PITCH).
;
; Registers: V0 V1 the blue disc's place, V2 the amber disc's x (its y is V1), V3 its step
; (1 or 255), V4 scratch, V6 the squares' y, V7 their x.

SLIDE_R  EQU 48          ; the amber disc slides over x 0..48
TICKS    EQU 2           ; a step of the slide lasts two ticks of the delay timer
LOW_PITCH  EQU 64        ; 4000 samples a second
HIGH_PITCH EQU 88        ; 4000 * 2^(24/48): an octave up

        ld   i, long chirp
        audio
        ; the blue disc, on plane 1 alone
        plane 1
        ld   v0, 24
        ld   v1, 4
        ld   i, long disc
        drw  v0, v1, 0
        ; the squares: plane 1, plane 2, both
        ld   v6, 24
        ld   v7, 12
        ld   i, square
        drw  v7, v6, 4
        plane 2
        ld   v7, 28
        drw  v7, v6, 4
        plane 3
        ld   v7, 44
        ld   i, squares
        drw  v7, v6, 4
        ; the amber disc, on plane 2 alone
        plane 2
        ld   v2, 0
        ld   v3, 1
        ld   i, long disc
        drw  v2, v1, 0
step:
        ld   v4, TICKS
        ld   dt, v4
wait:
        ld   v4, dt
        se   v4, 0
        jp   wait
        drw  v2, v1, 0       ; off where it was
        add  v2, v3
        sne  v2, SLIDE_R
        call right_end
        sne  v2, 0
        call left_end
        drw  v2, v1, 0       ; on where it is
        jp   step

right_end:
        ld   v3, 255
        ld   v4, HIGH_PITCH
        jp   chirp_now
left_end:
        ld   v3, 1
        ld   v4, LOW_PITCH
chirp_now:
        pitch v4
        ld   v4, 6
        ld   st, v4          ; six frames of the pattern
        ret

disc:                        ; 16x16
        db   0x07, 0xE0, 0x1F, 0xF8, 0x3F, 0xFC, 0x7F, 0xFE
        db   0x7F, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        db   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFE
        db   0x7F, 0xFE, 0x3F, 0xFC, 0x1F, 0xF8, 0x07, 0xE0
square:                      ; 6x4, one plane's
        db   0x7E, 0x7E, 0x7E, 0x7E
squares:                     ; the same for plane 1, then for plane 2
        db   0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E, 0x7E
chirp:                       ; 128 samples: square waves of 16, 8, 4 and 2 samples a period
        db   0xFF, 0x00, 0xFF, 0x00, 0xF0, 0xF0, 0xF0, 0xF0
        db   0xCC, 0xCC, 0xCC, 0xCC, 0xAA, 0xAA, 0xAA, 0xAA
