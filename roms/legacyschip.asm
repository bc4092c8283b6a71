; SUPER-CHIP 1.1 as the HP48 ran it: seven checks of the calculator's own behaviour, for
; pixelwren --machine legacySchip (roms/legacyschip.ch8). Each check's number is shown with a
; tick when the machine behaves as the calculator did, a cross when it does not:
;   1  a sprite in low resolution waits for the next frame (three take two frames more)
;   2  in high resolution it does not
;   3  00C1 in low resolution moves the picture one calculator pixel, half a row: the same
;      sprite drawn again meets its upper half
;   4  00FB in low resolution moves it 4 calculator pixels, 2 columns
;   5  after a 16x16 sprite at y 60 in high resolution VF counts the 12 rows below the screen
;   6  a sprite is clipped at the right edge, not wrapped to column 0
;   7  DXY0 in low resolution is 16 rows of 8 pixels
; V4..VA hold the results (1 for the calculator's behaviour), V0..V3 and VF are the checks' own.

        LD V1, 0
        LD I, dot
; 1: three sprites in low resolution take two frames more
        LD V0, 10
        LD DT, V0
        DRW V1, V1, 1
        DRW V1, V1, 1
        DRW V1, V1, 1
        LD V0, DT
        LD V4, 0
        SNE V0, 8
        LD V4, 1
; 2: and none in high resolution
        HIGH
        LD V0, 10
        LD DT, V0
        DRW V1, V1, 1
        DRW V1, V1, 1
        DRW V1, V1, 1
        LD V0, DT
        LD V5, 0
        SNE V0, 10
        LD V5, 1
; 3: half a row down, the sprite again at (0, 0) meets its upper half
        LOW
        CLS
        DRW V1, V1, 1
        SCD 1
        DRW V1, V1, 1
        LD V6, VF
; 4: 2 columns right, a sprite at (2, 0) meets it
        CLS
        DRW V1, V1, 1
        SCR
        LD V0, 2
        DRW V0, V1, 1
        LD V7, VF
; 5: 12 rows of a 16x16 sprite below the screen
        HIGH
        CLS
        LD I, big
        LD V0, 60
        DRW V1, V0, 0
        LD V0, VF
        LD V8, 0
        SNE V0, 12
        LD V8, 1
; 6: eight pixels from column 60 are clipped: column 0 stays unlit
        LOW
        CLS
        LD I, big
        LD V0, 60
        DRW V0, V1, 1
        LD I, dot
        DRW V1, V1, 1
        LD V9, 1
        SE VF, 0
        LD V9, 0
; 7: DXY0 in low resolution is 8 wide: column 8 stays unlit
        CLS
        LD I, big
        DRW V1, V1, 0
        LD I, dot
        LD V0, 8
        DRW V0, V1, 1
        LD VA, 1
        SE VF, 0
        LD VA, 0

; The results, a row each in high resolution.
        HIGH
        CLS
        LD V0, 1
        LD V2, V4
        LD V3, 1
        CALL show
        LD V0, 2
        LD V2, V5
        CALL show
        LD V0, 3
        LD V2, V6
        CALL show
        LD V0, 4
        LD V2, V7
        CALL show
        LD V0, 5
        LD V2, V8
        CALL show
        LD V0, 6
        LD V2, V9
        CALL show
        LD V0, 7
        LD V2, VA
        CALL show
end:    JP end

; Check V0's number and a tick (V2 = 1) or a cross at row V3, then V3 to the next row.
show:   LD F, V0
        LD V1, 2
        DRW V1, V3, 5
        LD I, tick
        SE V2, 1
        LD I, cross
        LD V1, 10
        DRW V1, V3, 5
        ADD V3, 9
        RET

dot:    DB 0x80
tick:   DB 0x01, 0x02, 0x84, 0x48, 0x30
cross:  DB 0x88, 0x50, 0x20, 0x50, 0x88
big:    DB 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
        DB 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF
